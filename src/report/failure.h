// The one failure type of the program.
//
// An operation that fails and was not asked to return a status raises a Failure. It travels up to
// the run (app/run.h), which reports it once and ends the run; nothing continues after it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace finalcon {

// The weight of a failure; its number is the exit status it gives.
enum class Severity { kWarning = 4, kError = 8, kSevere = 12 };

struct Failure {
  std::string message;  // the message line, already in its printed form
  Severity severity = Severity::kSevere;
  int statement = 0;                     // statement number for the traceback line
  std::vector<std::string> extra_lines;  // lines that show the input line at fault
};

// Receives the message line and severity of a failure met while the run is ending (finishing the
// files), which is reported without a traceback line and does not stop the ending.
using EndingReport = std::function<void(const std::string& message, Severity severity)>;

// Hands a failure to the ending of the run. Does not return.
[[noreturn]] void raise_failure(Failure failure);

// " 5" for units below 10, "10" and "11" otherwise: the unit insert of every message line.
std::string unit_insert(int unit_number);

// An inserted text in message case: every letter A to Z becomes lower case.
std::string lower_case(std::string text);

// The case rule's last step: the first character of the line becomes upper case.
std::string capitalize_first(std::string line);

}  // namespace finalcon
