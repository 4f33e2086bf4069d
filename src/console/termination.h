// Termination: the failure report and the one ending of every run.
//
// A failure report writes its message line, the extra lines that show the input at fault and the
// traceback line to standard error, each ended by CR LF, and raises the exit status to the
// failure's severity. The ending then ends the pending console line, passes on standard output,
// finishes the files and yields the exit status. A failure met while ending writes its message
// line only, raises the status, and the ending goes on. Warnings about the restart file follow an
// ending that reported nothing. An exception other than a Failure (an
// allocation that failed) is reported as well, by its message line alone, wherever the run meets
// it: no exception leaves the run.
#pragma once

#include <functional>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/console_output.h"
#include "report/failure.h"
#include "report/messages.h"

namespace finalcon {

class Termination {
 public:
  Termination(Console& console, ConsoleOutput& output) : console_(console), output_(output) {}

  // Writes the report of a failure that ends the run (message, extra lines, traceback line) and
  // raises the exit status. While the run is ending, only the message line is written.
  void report(const Failure& failure);

  // After an ending that reported nothing, the warnings of a restart file that is complete but
  // not all that its headers say: each line on standard error, without a traceback line, and
  // the exit status raised to W. Returns the exit status.
  int warn(const std::vector<std::string>& lines);

  // A stop after a message on standard output that tells why no restart file was made: raises the
  // exit status to `severity` and writes nothing.
  void stop_with(Severity severity) { raise_status(severity); }

  // Runs one step of the run: a Failure it raises is reported, and so is any other exception it
  // throws (kNotEnoughMemoryLine for an allocation that failed, else kInternalFailureLine, severe,
  // without a traceback line). Returns in every case.
  template <typename Step>
  void run_guarded(Step&& step) {
    try {
      step();
    } catch (const Failure& failure) {
      report(failure);
    } catch (const std::bad_alloc&) {
      report_unchecked(kNotEnoughMemoryLine);
    } catch (const std::length_error&) {
      report_unchecked(kNotEnoughMemoryLine);
    } catch (...) {
      report_unchecked(kInternalFailureLine);
    }
  }

  // The ending: pending line and standard output first, then each of `finish_files` in turn, each
  // reporting its own failures through the EndingReport it is given; an exception that one of
  // them throws is reported and the next one still runs. Returns the exit status.
  int end_run(std::initializer_list<std::function<void(const EndingReport&)>> finish_files);

  int exit_status() const { return exit_status_; }
  // Whether a failure has been reported so far (a stop after a message on standard output is no
  // failure): the output file is then left as it was.
  bool failed() const { return failed_; }

 private:
  void report_while_ending(const std::string& message, Severity severity);
  // The report of an exception other than a Failure: its message line, severe.
  void report_unchecked(std::string_view message);
  // Writes one line and its line end to standard error; when memory for joining them cannot be
  // had, in two writes.
  void write_error_line(std::string_view line);
  void raise_status(Severity severity);

  Console& console_;
  ConsoleOutput& output_;
  int exit_status_ = 0;
  bool failed_ = false;
  bool ending_ = false;
};

}  // namespace finalcon
