#include "console/input_lines.h"

#include "report/units.h"

namespace finalcon {
namespace {

constexpr std::size_t kReadChunk = 4096;

}  // namespace

Failure end_of_input(int statement) {
  return {"An endfile record was detected in a READ statement (unit=" +
              unit_insert(unit::kConsoleInput) + ").",
          Severity::kSevere,
          statement,
          {}};
}

bool InputLines::have_byte(int statement) {
  if (position_ < chunk_.size()) return true;
  if (ended_) return false;
  chunk_.resize(kReadChunk);
  IoResult result = console_.streams().read_input(chunk_.data(), chunk_.size());
  if (result.error != 0) {
    raise_failure({console_io_failure_line("read", console_.streams().error_text(result.error),
                                           result.error, unit::kConsoleInput),
                   Severity::kSevere,
                   statement,
                   {}});
  }
  chunk_.resize(result.bytes);
  position_ = 0;
  if (result.bytes == 0) ended_ = true;
  return !ended_;
}

void InputLines::drop_rest_of_typed_line(int statement) {
  while (have_byte(statement)) {
    if (chunk_[position_++] == '\n') return;
  }
}

bool InputLines::next_line(std::string& line, int statement) {
  line.clear();
  bool after_carriage_return = false;  // the last byte taken was a CR kept in the line
  while (have_byte(statement)) {
    const char c = chunk_[position_++];
    if (c == '\n') {
      if (after_carriage_return) line.pop_back();
      at_typed_line_start_ = true;
      return true;
    }
    if (c == kCtrlZ) {
      if (at_typed_line_start_ || !console_.is_console(Stream::kInput)) {
        ended_ = true;
        chunk_.clear();
        position_ = 0;
        break;
      }
      drop_rest_of_typed_line(statement);
      at_typed_line_start_ = true;
      after_carriage_return = false;
      continue;
    }
    line.push_back(c);
    after_carriage_return = c == '\r';
    at_typed_line_start_ = false;
  }
  return !line.empty();
}

}  // namespace finalcon
