// Standard input as text lines, taken one character at a time.
//
// A line feed ends a line; a carriage return right before it belongs to the line end, any other
// carriage return is an ordinary character. Lines have no length limit, and a last line without a
// line end is still a line; a line is passed over in bounded memory whatever its length, since
// only its characters are handed out, never the whole line. Ctrl-Z (code 26) ends the data from a
// file or a pipe: nothing after it is read. From a console it drops only the rest of the typed
// line, line end included, so the next typed line continues the same input line; typed at the
// start of a line it ends the data.
//
// Redirected standard input is taken as console/input_encoding.h says: a UTF-8 byte-order mark at
// its start is skipped, and after a UTF-16 one its characters are read one byte each while they
// are ASCII. A UTF-16 input is looked at ahead when the first character is needed, up to 32 KiB of
// characters (any answers file whole), as far as the input has arrived: a file whole, a pipe as
// far as its writer has written, never waiting for more. A character that cannot be read in that
// part ends the run at the first answer; one beyond it ends the run at the read that needs it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/input_encoding.h"
#include "report/failure.h"

namespace finalcon {

inline constexpr char kCtrlZ = 26;
// What peek() gives at the end of a line: its line end, or the end of the data.
inline constexpr int kEndOfLine = -1;

// Each call that reads takes the statement of the read it serves: a failed read of standard
// input, or input that cannot be read as text, raises its failure report for that statement.
class InputLines {
 public:
  explicit InputLines(Console& console) : console_(console) {}

  // Moves to the start of the next input line, passing over the rest of the current one. Returns
  // false when the data has ended with no line left.
  bool begin_line(int statement);

  // The character at the read position of the current line, as a value 0 to 255, or kEndOfLine.
  int peek(int statement);
  // Moves past the character that peek() gave; at kEndOfLine it stays there.
  void advance() {
    if (current_ >= 0) current_ = kUnknown;
  }

  // Passes over the rest of the current line, its line end included.
  void finish_line(int statement);

  // Passes over the blanks from the read position on: true when they reach the line's end, false
  // at the first other character, which stays at the read position.
  bool rest_is_blank(int statement);

 private:
  static constexpr int kUnknown = -2;  // the character at the read position is not yet taken
  static constexpr int kDataEnd = -3;  // the data ended at the read position

  // Takes the next character, line end or end of the data from the bytes.
  int take(int statement);
  // Makes the next byte available; false at the end of the data.
  bool have_byte(int statement);
  // Reads more of standard input into the bytes (the first read also looks at the start).
  void fill(int statement);
  void read_start(int statement);
  void decode(const std::string& raw);
  // The UTF-16 input has ended: at the end of the data, or inside a character.
  void end_of_utf16();
  std::size_t read_raw(std::string& raw, int statement);
  // Drops the rest of a typed line after a Ctrl-Z, its line end included.
  void drop_rest_of_typed_line(int statement);

  Console& console_;
  std::string chunk_;  // the bytes of the last read of standard input, decoded
  std::size_t position_ = 0;
  bool ended_ = false;
  bool at_typed_line_start_ = true;
  int current_ = kUnknown;
  bool in_line_ = false;  // a line has begun whose line end is not yet passed
  bool started_ = false;  // the start of the input has been looked at
  std::optional<Utf16Decoder> utf16_;
  bool not_text_ = false;         // the decoded bytes end where the input cannot be read as text
  bool utf16_at_ctrl_z_ = false;  // the decoded bytes end with a Ctrl-Z: nothing more is data
};

// The report of a read that needs a line when standard input has none left: the end-of-file line
// of the console's unit (message::kEndOfFile, unit 5).
Failure end_of_input(int statement);

// Standard input in UTF-16 holds a character outside ASCII (or a last byte that completes none).
Failure not_ascii_in_utf16(int statement);

}  // namespace finalcon
