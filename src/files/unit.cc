#include "files/unit.h"

namespace finalcon {
namespace {

Outcome failure(int status, Severity severity, std::string message) {
  return {status, severity, std::move(message)};
}

Outcome platform_failure(Unit& unit, const char* operation, int error) {
  return failure(read_status::kPlatform, Severity::kSevere,
                 platform_failure_line(unit.disk.error_text(error), operation, error, unit.number));
}

}  // namespace

void require(const Outcome& outcome, int statement) {
  if (!outcome.ok()) raise_failure({outcome.message, outcome.severity, statement, {}});
}

bool path_from_name(const NameField& field, std::string& path) {
  for (std::size_t i = 0; i < kNameLength; ++i) {
    char c = field[i];
    if (c == '\0') return false;  // a platform path ends at a NUL byte: it would name another file
    if (c != '/' && c != '\\') continue;
    if (i + 1 == kNameLength) return false;
    if (field[i + 1] == '/') return false;
    if (i > 0 && field[i - 1] == ' ') return false;
  }
  std::size_t end = kNameLength;
  while (end > 0 && field[end - 1] == ' ') --end;
  path.assign(field.data(), end);
  return end > 0;
}

void open_unit(Unit& unit, const NameField& name, Style style, int statement) {
  if (!path_from_name(name, unit.path)) {
    raise_failure({"The value of the FILE specifier in an OPEN statement is invalid (unit=" +
                       unit_insert(unit.number) + ").",
                   Severity::kError,
                   statement,
                   {}});
  }
  unit.style = style;
  unit.info = unit.disk.query(unit.path);
  if (!unit.info.exists) {
    const char* failed_call = "open";
    if (int error = unit.disk.create_empty(unit.path, failed_call)) {
      require(platform_failure(unit, failed_call, error), statement);
    }
    unit.info = PathInfo{};
    unit.info.exists = true;
  }
  unit.state = UnitState::kConnected;
}

void finish_unit(Unit& unit, const EndingReport& report) {
  if (unit.state == UnitState::kUnconnected || unit.state == UnitState::kConnected ||
      unit.state == UnitState::kClosed) {
    return;
  }
  if (int error = unit.disk.close(unit.handle)) {
    Outcome closed = platform_failure(unit, "CloseHandle", error);
    report(closed.message, closed.severity);
  }
  unit.handle = kNoHandle;
  unit.state = UnitState::kClosed;
}

}  // namespace finalcon
