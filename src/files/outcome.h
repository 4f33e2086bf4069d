// The outcome of a record transfer: read status 0, or the status and the failure's report.
//
// A read that asks for a status takes the outcome's status; every other caller passes the
// outcome to require(), which raises its failure report, so that a failure never goes unseen.
#pragma once

#include <string>

#include "report/failure.h"
#include "report/messages.h"

namespace finalcon {

// Read statuses.
namespace read_status {
inline constexpr int kOk = 0;
inline constexpr int kEndOfFile = -1;
inline constexpr int kPlatform = 1;
inline constexpr int kPermission = 22;
inline constexpr int kTerminalDevice = 62;
inline constexpr int kDirectory = 72;
inline constexpr int kEndOfRecord = 134;
}  // namespace read_status

struct Outcome {
  int status = read_status::kOk;
  Severity severity = Severity::kSevere;
  std::string message;
  FailureCause cause = {};  // its status is the outcome's

  bool ok() const { return status == read_status::kOk; }
};

// The failure report of a failed outcome at `statement`, met at `place` in the input.
Failure failure_of(const Outcome& outcome, int statement, const PairPlace& place = {});

// Raises the failure report of a failed outcome at `statement`; returns when it is ok.
inline void require(const Outcome& outcome, int statement) {
  if (!outcome.ok()) raise_failure(failure_of(outcome, statement));
}

// The outcomes of the file layer's failures for a unit, their lines from report/messages.h.
Outcome failed(int status, const UnitMessage& message, int unit_number);
Outcome end_of_file(int unit_number);
Outcome end_of_record(int unit_number);
Outcome platform_failure(const std::string& platform_text, const char* operation, int error,
                         int unit_number);

}  // namespace finalcon
