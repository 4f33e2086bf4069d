// Console input: the answers read from standard input.
//
// Every read starts with a new input line and discards the unread rest of its last line. Before a
// read, the pending console line end is written when standard input and standard output are both
// consoles, so that the answer is typed on the line below the prompt. A read that fails raises the
// failure report of the statement it is given; none returns a failure.
#pragma once

#include <cstdint>
#include <span>

#include "console/console.h"
#include "console/console_output.h"
#include "console/input_lines.h"
#include "console/name_field.h"

namespace finalcon {

class ConsoleInput {
 public:
  ConsoleInput(Console& console, ConsoleOutput& output)
      : console_(console), output_(output), lines_(console) {}

  // Reads one input line into a name field: its first 80 characters (bytes), blank-padded; the
  // rest of the line is passed over without being kept. Only blanks may follow the 80th: a name
  // cut there would name another file, so any other character ends the run with the report that
  // the name is too long.
  NameField read_name_line(int statement);

  // Reads free-form integers into `targets`, in order (console/free_form.h). A target that
  // receives no value keeps the value it had.
  void read_integers(std::span<std::int32_t* const> targets, int statement);

 private:
  void begin_read(int statement);

  Console& console_;
  ConsoleOutput& output_;
  InputLines lines_;
};

}  // namespace finalcon
