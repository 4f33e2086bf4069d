// The free-form read of signed 32-bit integers, over any source of input lines.
//
// Values are separated by blanks, tabs, commas and line ends and may spread over any number of
// lines. Two commas in a row, or a comma at the start, give a null value; a slash ends the read;
// r*c gives the value c r times and r* gives r null values. A target that receives a null value,
// or that a slash leaves behind, keeps the value it had. The read ends when every target has been
// served and discards the rest of its last line; surplus repeats are dropped.
//
// The lines are read a character at a time and kept only as far as a report may show them, so a
// read takes bounded memory whatever the length of its lines. Every malformed answer raises its
// failure report for the statement of the read, with the input line at fault where the report
// shows it: its first kShownLength characters (a longer line is shown cut there, and an invalid
// character beyond them is marked right after the cut, while the position line gives its exact
// place), and a token of an out-of-range message cut to as many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace finalcon {

inline constexpr std::size_t kShownLength = 1024;

// The input lines that a free-form read takes, a character at a time.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // Moves to the start of the next input line; false when the input has ended.
  virtual bool next_line() = 0;
  // The character at the read position of the line (0 to 255), or a negative value at its end.
  virtual int peek() = 0;
  // Moves past the character that peek() gave.
  virtual void advance() = 0;
  // Passes over the rest of the line, its line end included.
  virtual void finish_line() = 0;
};

void read_free_form(std::span<std::int32_t* const> targets, LineSource& lines, int statement);

}  // namespace finalcon
