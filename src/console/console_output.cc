/*
 * Turns message records into bytes and sends them to standard output. Both print and the line-end
 * calls go through try_put, which writes to a console directly and otherwise fills the buffer that
 * pass_on_buffer empties. The pending line end carries over from one message to the next, and the
 * first failed write sets broken_, after which output is dropped. The run has to end with finish,
 * or buffered bytes stay unwritten.
 */
#include "console/console_output.h"

#include "report/messages.h"
#include "report/units.h"

namespace finalcon {

// With a line end pending, the records " A" and " B" give CR LF, A, CR LF, and then B, preceded by
// a CR on a console; the line end after B is left pending.
void ConsoleOutput::print(std::span<const std::string_view> records, int statement) {
  std::size_t left = records.size();
  for (std::string_view record : records) {
    const bool slash_ended = --left > 0;
    std::string bytes;
    // The control column: the pending line end, else a CR on a console, else nothing. An empty
    // record ended by a slash still writes a pending line end before its own.
    if (line_end_pending_ && (!record.empty() || slash_ended)) {
      bytes.append(kLineEnd);
    } else if (!record.empty() && console_.is_console(Stream::kOutput)) {
      bytes.push_back('\r');
    }
    // The test matters: substr(1) of an empty view throws.
    if (!record.empty()) bytes.append(record.substr(1));
    if (slash_ended) bytes.append(kLineEnd);
    line_end_pending_ = !slash_ended;
    put(bytes, statement);
  }
}

void ConsoleOutput::end_pending_line(int statement) {
  if (!line_end_pending_) return;
  line_end_pending_ = false;
  put(kLineEnd, statement);
}

void ConsoleOutput::end_pending_line_quietly() {
  if (!line_end_pending_) return;
  line_end_pending_ = false;
  try_put(kLineEnd);
}

std::optional<std::string> ConsoleOutput::finish() {
  if (line_end_pending_) {
    line_end_pending_ = false;
    // The line end goes first, so that off a console it joins the buffered bytes passed on below.
    if (auto failure = try_put(kLineEnd)) return failure;
  }
  return pass_on_buffer();
}

void ConsoleOutput::put(std::string_view bytes, int statement) {
  if (auto failure = try_put(bytes)) {
    raise_failure({std::move(*failure), kConsoleFailureSeverity, statement, {}, {}});
  }
}

std::optional<std::string> ConsoleOutput::try_put(std::string_view bytes) {
  if (broken_ || bytes.empty()) return std::nullopt;
  if (console_.is_console(Stream::kOutput)) {
    PlatformResult result = console_.streams().write(Stream::kOutput, bytes.data(), bytes.size());
    if (result.error == 0) return std::nullopt;
    broken_ = true;
    return console_io_failure_line(operation::kWrite, console_.streams().error_text(result.error),
                                   result.error, unit::kConsoleOutput);
  }
  while (!bytes.empty()) {
    // Never zero, since a full buffer is passed on at once. With 8190 bytes held and 5 to add, 2
    // complete the buffer and the other 3 start the next.
    std::size_t room = kOutputBufferBytes - buffer_.size();
    std::size_t take = bytes.size() < room ? bytes.size() : room;
    buffer_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (buffer_.size() == kOutputBufferBytes) {
      if (auto failure = pass_on_buffer()) return failure;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ConsoleOutput::pass_on_buffer() {
  if (broken_ || buffer_.empty()) return std::nullopt;
  PlatformResult result = console_.streams().write(Stream::kOutput, buffer_.data(), buffer_.size());
  // Emptied whether or not the write succeeded, so the same bytes are not sent twice.
  buffer_.clear();
  if (result.error == 0) return std::nullopt;
  broken_ = true;
  return console_io_failure_line(operation::kFlush, console_.streams().error_text(result.error),
                                 result.error, unit::kConsoleOutput);
}

}  // namespace finalcon
