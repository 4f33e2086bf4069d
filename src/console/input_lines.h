// Standard input as text lines.
//
// A line feed ends a line; a carriage return right before it belongs to the line end, any other
// carriage return is an ordinary character. Lines have no length limit, and a last line without a
// line end is still a line. Ctrl-Z (code 26) ends the data from a file or a pipe: nothing after it
// is read. From a console it drops only the rest of the typed line, line end included, so the next
// typed line continues the same input line; typed at the start of a line it ends the data.
#pragma once

#include <cstddef>
#include <string>

#include "console/console.h"
#include "report/failure.h"

namespace finalcon {

inline constexpr char kCtrlZ = 26;

class InputLines {
 public:
  explicit InputLines(Console& console) : console_(console) {}

  // Takes the next input line, without its line end. Returns false when the data has ended with
  // no line left. A failed read of standard input raises its failure report for `statement`.
  bool next_line(std::string& line, int statement);

 private:
  // Makes the next byte available; false at the end of the data.
  bool have_byte(int statement);
  // Drops the rest of a typed line after a Ctrl-Z, its line end included.
  void drop_rest_of_typed_line(int statement);

  Console& console_;
  std::string chunk_;  // the bytes of the last read of standard input
  std::size_t position_ = 0;
  bool ended_ = false;
  bool at_typed_line_start_ = true;
};

// Error 21: a read needs a line and standard input has none left.
Failure end_of_input(int statement);

}  // namespace finalcon
