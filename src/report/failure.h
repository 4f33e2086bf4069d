// The one failure type of the program.
//
// An operation that fails and was not asked to return a status raises a Failure. It travels up to
// the run (app/run.h), which reports it once and ends the run; nothing continues after it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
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

// The message lines of a run ended by what the program does not check for itself: an allocation
// that failed, or any other exception. They hold no insert, so that they are written without
// memory being allocated; their place is not known, so no traceback line follows them.
inline constexpr std::string_view kNotEnoughMemoryLine =
    "Not enough memory was available to go on with the run.";
inline constexpr std::string_view kInternalFailureLine =
    "An internal failure of the program ended the run.";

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

// The platform failure line: the platform's text (in message case), the operation, the error
// number and the unit, e.g. "No space left on device (WriteFile, errno=28, unit=11)."
std::string platform_failure_line(const std::string& platform_text, const char* operation,
                                  int error, int unit_number);

}  // namespace finalcon
