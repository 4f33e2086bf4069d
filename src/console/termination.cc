#include "console/termination.h"

#include "traceback/routine_name.h"

namespace finalcon {

std::string traceback_line(int statement, const std::string& routine) {
  std::string name = routine;
  std::size_t width = name.size() <= 8 ? 8 : name.size() <= 31 ? 31 : name.size();
  name.resize(width, ' ');
  return " Error occurs at or near line " + std::to_string(statement) + " of " + name;
}

void Termination::report(const Failure& failure) {
  if (ending_) {
    report_while_ending(failure.message, failure.severity);
    return;
  }
  if (console_.is_console(Stream::kError) && console_.is_console(Stream::kOutput)) {
    output_.end_pending_line_quietly();
  }
  write_error_line(failure.message);
  for (const std::string& line : failure.extra_lines) write_error_line(line);
  // No traceback line when the executable's symbol table cannot tell the routine's name.
  if (const auto& name = main_routine_name())
    write_error_line(traceback_line(failure.statement, *name));
  raise_status(failure.severity);
}

int Termination::end_run(const std::function<void(const EndingReport&)>& finish_files) {
  ending_ = true;
  if (auto failure = output_.finish()) report_while_ending(*failure, Severity::kSevere);
  finish_files([this](const std::string& message, Severity severity) {
    report_while_ending(message, severity);
  });
  return exit_status_;
}

void Termination::report_while_ending(const std::string& message, Severity severity) {
  write_error_line(message);
  raise_status(severity);
}

void Termination::write_error_line(const std::string& line) {
  std::string bytes = line + std::string(kLineEnd);
  // Standard error is the last road a report has; a failure to write it cannot be reported.
  console_.streams().write(Stream::kError, bytes.data(), bytes.size());
}

void Termination::raise_status(Severity severity) {
  int status = static_cast<int>(severity);
  if (status > exit_status_) exit_status_ = status;
}

}  // namespace finalcon
