// The one failure type of the program.
//
// An operation that fails and was not asked to return a status raises a Failure. It travels up to
// the run (app/run.h), which reports it once and ends the run; nothing continues after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace finalcon {

// The weight of a failure; its number is the exit status it gives.
enum class Severity { kWarning = 4, kError = 8, kSevere = 12 };

// Where in the input file the scan met a failure: the pair, counted from 1, and the file offset
// of its header record or its values record. Pair 0: the place is not known.
struct PairPlace {
  std::int64_t pair = 0;
  bool values = false;  // the values record, else the header record
  std::int64_t offset = 0;
};

// What failed, beside the printed line, for a report that words the failure itself (the command
// line's): the read status of a file's failure (files/outcome.h; 0 for any other), the unit, the
// catalogue's words of a line of fixed words, the platform call with its error number and the
// platform's own text, and the place in the input.
struct FailureCause {
  int status = 0;
  int unit = 0;
  std::string_view words;
  const char* operation = nullptr;
  int error = 0;
  std::string platform_text;
  PairPlace place;
};

// The cause of a failure of the catalogue's fixed `words` about `unit`.
FailureCause cause_of(int unit, std::string_view words);
// The cause of a failed platform call about `unit`.
FailureCause cause_of(int unit, const char* operation, int error, std::string platform_text);

struct Failure {
  std::string message;  // the message line, already in its printed form
  Severity severity = Severity::kSevere;
  int statement = 0;                     // statement number for the traceback line
  std::vector<std::string> extra_lines;  // lines that show the input line at fault
  FailureCause cause = {};
};

// Receives a failure met while the run is ending (finishing the files), which is reported without
// a traceback line and does not stop the ending.
using EndingReport = std::function<void(const Failure& failure)>;

// Hands a failure to the ending of the run. Does not return.
[[noreturn]] void raise_failure(Failure failure);

// " 5" for units below 10, "10" and "11" otherwise: the unit insert of every message line.
std::string unit_insert(int unit_number);

// An inserted text in message case: every letter A to Z becomes lower case.
std::string lower_case(std::string text);

// The case rule's last step: the first character of the line becomes upper case.
std::string capitalize_first(std::string line);

}  // namespace finalcon
