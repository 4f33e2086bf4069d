/*
 * Throws a Failure as a C++ exception and builds the causes and small text pieces that message
 * lines share. The case helpers change only ASCII letters, so other bytes pass through as they
 * are.
 */
#include "report/failure.h"

#include <utility>

namespace finalcon {

void raise_failure(Failure failure) { throw std::move(failure); }

FailureCause cause_of(int unit, std::string_view words) {
  FailureCause cause;
  cause.unit = unit;
  // This stores a view, so the characters must outlive the Failure that carries the cause.
  cause.words = words;
  return cause;
}

FailureCause cause_of(int unit, const char* operation, int error, std::string platform_text) {
  FailureCause cause;
  cause.unit = unit;
  cause.operation = operation;
  cause.error = error;
  cause.platform_text = std::move(platform_text);
  return cause;
}

std::string unit_insert(int unit_number) {
  std::string digits = std::to_string(unit_number);
  return unit_number < 10 ? " " + digits : digits;
}

std::string lower_case(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string capitalize_first(std::string line) {
  if (!line.empty() && line[0] >= 'a' && line[0] <= 'z')
    line[0] = static_cast<char>(line[0] - 'a' + 'A');
  return line;
}

}  // namespace finalcon
