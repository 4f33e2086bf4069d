#include "files/outcome.h"

namespace finalcon {

std::string unit_text(int unit_number) { return "(unit=" + unit_insert(unit_number) + ")."; }

Outcome end_of_file(int unit_number) {
  return {read_status::kEndOfFile, Severity::kSevere,
          "An endfile record was detected in a READ statement " + unit_text(unit_number)};
}

Outcome end_of_record(int unit_number) {
  return {read_status::kEndOfRecord, Severity::kError,
          "End of record was detected " + unit_text(unit_number)};
}

Outcome platform_failure(const std::string& platform_text, const char* operation, int error,
                         int unit_number) {
  return {read_status::kPlatform, Severity::kSevere,
          platform_failure_line(platform_text, operation, error, unit_number)};
}

}  // namespace finalcon
