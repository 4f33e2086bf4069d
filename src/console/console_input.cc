#include "console/console_input.h"

#include <cstdlib>

#include "console/failure.h"

namespace finalcon {
namespace {

constexpr std::size_t kReadChunk = 4096;

[[noreturn]] void end_of_input(int statement) {
  raise_failure({"An endfile record was detected in a READ statement (unit= 5).",
                 Severity::kSevere,
                 statement,
                 {}});
}

}  // namespace

void ConsoleInput::begin_read(int statement) {
  if (console_.is_console(Stream::kInput) && console_.is_console(Stream::kOutput)) {
    output_.end_pending_line(statement);
  }
}

bool ConsoleInput::next_line(std::string& line, int statement) {
  for (;;) {
    std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      line.assign(pending_, 0, end);
      pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    if (at_end_) {
      if (pending_.empty()) return false;
      line.swap(pending_);
      pending_.clear();
      return true;
    }
    char chunk[kReadChunk];
    IoResult result = console_.streams().read_input(chunk, sizeof chunk);
    if (result.error != 0) {
      raise_failure({console_io_failure_line("read", console_.streams().error_text(result.error),
                                             result.error, unit::kConsoleInput),
                     Severity::kSevere,
                     statement,
                     {}});
    }
    if (result.bytes == 0) at_end_ = true;
    pending_.append(chunk, result.bytes);
  }
}

NameField ConsoleInput::read_name_line(int statement) {
  begin_read(statement);
  std::string line;
  if (!next_line(line, statement)) end_of_input(statement);
  return make_name_field(line);
}

void ConsoleInput::read_integers(std::span<std::int32_t* const> targets, int statement) {
  begin_read(statement);
  std::string line;
  std::size_t pos = 0;
  bool have_line = false;
  for (std::int32_t* target : targets) {
    for (;;) {
      if (!have_line || pos >= line.size()) {
        if (!next_line(line, statement)) end_of_input(statement);
        have_line = true;
        pos = 0;
        continue;
      }
      char c = line[pos];
      if (c == ' ' || c == '\t' || c == ',') {
        ++pos;
        continue;
      }
      std::size_t start = pos;
      while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != ',') ++pos;
      *target = static_cast<std::int32_t>(
          std::strtol(line.substr(start, pos - start).c_str(), nullptr, 10));
      break;
    }
  }
}

}  // namespace finalcon
