#include "console/termination.h"

#include "traceback/routine_name.h"

namespace finalcon {

void Termination::report(const Failure& failure) {
  failed_ = true;
  raise_status(failure.severity);
  if (ending_) {
    write_error_line(failure.message);
    return;
  }
  if (console_.is_console(Stream::kError) && console_.is_console(Stream::kOutput)) {
    try {
      output_.end_pending_line_quietly();
    } catch (...) {
      // A line end that cannot be written keeps nothing of the report back.
    }
  }
  write_error_line(failure.message);
  for (const std::string& line : failure.extra_lines) write_error_line(line);
  // No traceback line when the executable's symbol table cannot tell the routine's name, nor when
  // it cannot be read for want of memory.
  try {
    if (const auto& name = main_routine_name())
      write_error_line(traceback_line(failure.statement, *name));
  } catch (...) {
  }
}

int Termination::end_run(
    std::initializer_list<std::function<void(const EndingReport&)>> finish_files) {
  ending_ = true;
  run_guarded([this] {
    if (auto failure = output_.finish()) report_while_ending(*failure, kConsoleFailureSeverity);
  });
  const EndingReport report = [this](const Failure& failure) {
    report_while_ending(failure.message, failure.severity);
  };
  for (const auto& finish : finish_files) run_guarded([&] { finish(report); });
  return exit_status_;
}

int Termination::warn(const std::vector<std::string>& lines) {
  raise_status(kRestartWarningSeverity);
  for (const std::string& line : lines) write_error_line(line);
  return exit_status_;
}

void Termination::report_while_ending(const std::string& message, Severity severity) {
  failed_ = true;
  raise_status(severity);
  write_error_line(message);
}

void Termination::report_unchecked(std::string_view message) {
  failed_ = true;
  raise_status(kUncheckedFailureSeverity);
  write_error_line(message);
}

void Termination::write_error_line(std::string_view line) {
  // Standard error is the last road a report has; a failure to write it cannot be reported.
  Streams& streams = console_.streams();
  try {
    std::string bytes;
    bytes.reserve(line.size() + kLineEnd.size());
    bytes.append(line).append(kLineEnd);
    streams.write(Stream::kError, bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    streams.write(Stream::kError, line.data(), line.size());
    streams.write(Stream::kError, kLineEnd.data(), kLineEnd.size());
  }
}

void Termination::raise_status(Severity severity) {
  int status = static_cast<int>(severity);
  if (status > exit_status_) exit_status_ = status;
}

}  // namespace finalcon
