// Termination: the failure report and the one ending of every run.
//
// A failure report writes its message line, the extra lines that show the input at fault and the
// traceback line to standard error, each ended by CR LF, and raises the exit status to the
// failure's severity. The ending then ends the pending console line, passes on standard output,
// finishes the files and yields the exit status. A failure met while ending writes its message
// line only, raises the status, and the ending goes on.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "console/console_output.h"
#include "report/failure.h"

namespace finalcon {

// " Error occurs at or near line 88 of main    ": the routine name padded to 8 characters, or to
// 31 when it is 9 to 31 characters long.
std::string traceback_line(int statement, const std::string& routine);

class Termination {
 public:
  Termination(Console& console, ConsoleOutput& output) : console_(console), output_(output) {}

  // Writes the report of a failure that ends the run (message, extra lines, traceback line) and
  // raises the exit status.
  void report(const Failure& failure);

  // A stop after a message on standard output that tells why no restart file was made: raises the
  // exit status to `severity` and writes nothing.
  void stop_with(Severity severity) { raise_status(severity); }

  // The ending: pending line and standard output first, then `finish_files`, which reports its own
  // failures through the EndingReport it is given. Returns the exit status.
  int end_run(const std::function<void(const EndingReport&)>& finish_files);

  int exit_status() const { return exit_status_; }

 private:
  void report_while_ending(const std::string& message, Severity severity);
  void write_error_line(const std::string& line);
  void raise_status(Severity severity);

  Console& console_;
  ConsoleOutput& output_;
  int exit_status_ = 0;
  bool ending_ = false;
};

}  // namespace finalcon
