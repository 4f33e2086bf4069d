/*
 * Builds the outcomes of failed transfers and turns such an outcome into the report that require()
 * raises. Fixed messages go through failed(); platform errors also carry the system's text and
 * number.
 */
#include "files/outcome.h"

namespace finalcon {

Failure failure_of(const Outcome& outcome, int statement, const PairPlace& place) {
  Failure failure{outcome.message, outcome.severity, statement, {}, outcome.cause};
  // The report holds its own copy of the cause, so the caller's outcome stays unchanged.
  failure.cause.status = outcome.status;
  failure.cause.place = place;
  return failure;
}

Outcome failed(int status, const UnitMessage& message, int unit_number) {
  return {status, message.severity, message_line(message, unit_number),
          cause_of(unit_number, message.words)};
}

Outcome end_of_file(int unit_number) {
  return failed(read_status::kEndOfFile, message::kEndOfFile, unit_number);
}

Outcome end_of_record(int unit_number) {
  return failed(read_status::kEndOfRecord, message::kEndOfRecord, unit_number);
}

Outcome platform_failure(const std::string& platform_text, const char* operation, int error,
                         int unit_number) {
  // The status is 1 for every platform error: errno 2 survives only in the line and the cause.
  return {read_status::kPlatform, kPlatformFailureSeverity,
          platform_failure_line(platform_text, operation, error, unit_number),
          cause_of(unit_number, operation, error, platform_text)};
}

}  // namespace finalcon
