// Console text output: messages as records with a control column and a deferred line end.
//
// Each record of a message is one line whose first character is the control column. A non-empty
// record's control column becomes the pending line end (CR LF) if one is pending, else a CR on a
// console, else nothing. Records ended by a slash get their line end at once; the last record of a
// message leaves its line end pending until the next thing happens on the console.
//
// On a console every record is written at once. To a file or a pipe the bytes are collected in a
// buffer that is passed on when it fills and at the end of the run, never before a read.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"

namespace finalcon {

inline constexpr std::size_t kOutputBufferBytes = 8192;
inline constexpr std::string_view kLineEnd = "\r\n";

class ConsoleOutput {
 public:
  explicit ConsoleOutput(Console& console) : console_(console) {}

  // Prints one message: `records` in order, every one but the last ended by a slash. A failed
  // write raises the failure report of `statement`.
  void print(std::span<const std::string_view> records, int statement);
  void print(std::initializer_list<std::string_view> records, int statement) {
    print(std::span(records.begin(), records.size()), statement);
  }

  // Writes the pending line end, if any. A failed write raises the report of `statement`.
  void end_pending_line(int statement);

  // End of the run: writes the pending line end and passes on buffered output. Returns the message
  // line of a failure, which the ending reports without a traceback line.
  std::optional<std::string> finish();

  // Ends a pending line before a failure report; a failure here is left to the ending to find.
  void end_pending_line_quietly();

  bool line_end_pending() const { return line_end_pending_; }

 private:
  void put(std::string_view bytes, int statement);
  std::optional<std::string> try_put(std::string_view bytes);
  std::optional<std::string> pass_on_buffer();

  Console& console_;
  bool line_end_pending_ = false;
  bool broken_ = false;  // a write has failed; later output is dropped, not reported again
  std::string buffer_;
};

}  // namespace finalcon
