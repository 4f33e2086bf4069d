/*
 * Delivers standard input as lines of single characters. Bytes go from read_raw into chunk_,
 * through the decoder if the input is UTF-16; take draws on them, refilling through have_byte, and
 * settles line ends and Ctrl-Z. The line methods work on current_, one character taken ahead, so
 * begin_line has to come before a line is read. Flags for the end of input and for unreadable text
 * are acted on only when the bytes in chunk_ are used up, except at the start of UTF-16 input.
 */
#include "console/input_lines.h"

#include "report/messages.h"
#include "report/units.h"

namespace finalcon {
namespace {

constexpr std::size_t kReadChunk = 4096;
// How many characters of a UTF-16 input are decoded, at most, before its first character is
// handed out.
constexpr std::size_t kUtf16LookAhead = 32768;

}  // namespace

Failure end_of_input(int statement) {
  return failure_of(message::kEndOfFile, unit::kConsoleInput, statement);
}

Failure not_ascii_in_utf16(int statement) {
  return failure_of(message::kNotAsciiInUtf16, unit::kConsoleInput, statement);
}

// Appends one read to `raw`, keeping what it held, and returns the number of bytes added; 0 means
// the end of the input.
std::size_t InputLines::read_raw(std::string& raw, int statement) {
  const std::size_t before = raw.size();
  raw.resize(before + kReadChunk);
  PlatformResult result = console_.streams().read_input(raw.data() + before, kReadChunk);
  if (result.error != 0) {
    raise_failure(
        {console_io_failure_line(operation::kRead, console_.streams().error_text(result.error),
                                 result.error, unit::kConsoleInput),
         kConsoleFailureSeverity,
         statement,
         {},
         {}});
  }
  const auto got = static_cast<std::size_t>(result.value);
  raw.resize(before + got);
  return got;
}

void InputLines::decode(const std::string& raw) {
  const std::size_t from = chunk_.size();
  if (!utf16_->decode(raw, chunk_)) not_text_ = true;
  // Nothing after a Ctrl-Z is data, so a character there that cannot be read does not count.
  const std::size_t ctrl_z = chunk_.find(kCtrlZ, from);
  if (ctrl_z != std::string::npos) {
    // The Ctrl-Z itself stays, for take to find and end the input there.
    chunk_.resize(ctrl_z + 1);
    not_text_ = false;
    utf16_at_ctrl_z_ = true;
  }
}

void InputLines::read_start(int statement) {
  std::string raw;
  bool at_end = false;
  InputStart start;
  do {
    // A first read may bring only part of a byte-order mark, such as a lone EF; reading goes on
    // until the bytes decide or the input ends.
    at_end = read_raw(raw, statement) == 0;
    start = look_at_start(raw, at_end);
  } while (!start.decided);
  raw.erase(0, start.mark_bytes);
  if (start.encoding == InputEncoding::kBytes) {
    chunk_ = std::move(raw);
    // The bytes just stored are still handed out, as have_byte looks at ended_ only once they are
    // used up.
    ended_ = at_end;
    return;
  }

  utf16_.emplace(start.encoding);
  decode(raw);
  // Only what has arrived: a writer that keeps the pipe open after the answers is not waited for.
  while (!at_end && !not_text_ && !utf16_at_ctrl_z_ && chunk_.size() < kUtf16LookAhead &&
         console_.streams().input_ready()) {
    raw.clear();
    at_end = read_raw(raw, statement) == 0;
    decode(raw);
  }
  // Comes before the test below because a last character cut in half sets not_text_ too.
  if (at_end) end_of_utf16();
  if (not_text_) raise_failure(not_ascii_in_utf16(statement));
}

void InputLines::end_of_utf16() {
  if (utf16_at_ctrl_z_ || utf16_->ends_cleanly()) {
    ended_ = true;
  } else {
    not_text_ = true;
  }
}

// May leave chunk_ empty without the input having ended, for instance when a read brings only half
// a UTF-16 character; have_byte then calls it again.
void InputLines::fill(int statement) {
  chunk_.clear();
  position_ = 0;
  if (!started_) {
    started_ = true;
    if (!console_.is_console(Stream::kInput)) {
      read_start(statement);
      return;
    }
  }
  if (!utf16_) {
    if (read_raw(chunk_, statement) == 0) ended_ = true;
    return;
  }
  std::string raw;
  if (read_raw(raw, statement) == 0) {
    end_of_utf16();
  } else {
    decode(raw);
  }
}

bool InputLines::have_byte(int statement) {
  while (position_ == chunk_.size()) {
    if (ended_) return false;
    if (not_text_) raise_failure(not_ascii_in_utf16(statement));
    fill(statement);
  }
  return true;
}

void InputLines::drop_rest_of_typed_line(int statement) {
  while (have_byte(statement)) {
    if (chunk_[position_++] == '\n') return;
  }
}

int InputLines::take(int statement) {
  for (;;) {
    if (!have_byte(statement)) return kDataEnd;
    const char c = chunk_[position_++];
    if (c == '\n') {
      at_typed_line_start_ = true;
      return kEndOfLine;
    }
    if (c == kCtrlZ) {
      if (at_typed_line_start_ || !console_.is_console(Stream::kInput)) {
        ended_ = true;
        chunk_.clear();
        position_ = 0;
        return kDataEnd;
      }
      // Typed within a line, Ctrl-Z drops the rest of that line with its line end, and the next
      // typed line continues it: 12, Ctrl-Z, 34, then 56 on the next line reads as 1256.
      drop_rest_of_typed_line(statement);
      at_typed_line_start_ = true;
      continue;
    }
    at_typed_line_start_ = false;
    // have_byte may replace chunk_ here, so a CR LF split between two reads is still one line end.
    // A CR without LF is an ordinary character.
    if (c == '\r' && have_byte(statement) && chunk_[position_] == '\n') {
      ++position_;
      at_typed_line_start_ = true;
      return kEndOfLine;
    }
    // Without the cast, a byte from 128 up could turn negative and pass for a line or data end.
    return static_cast<unsigned char>(c);
  }
}

int InputLines::peek(int statement) {
  if (current_ == kUnknown) current_ = take(statement);
  return current_ < 0 ? kEndOfLine : current_;
}

bool InputLines::begin_line(int statement) {
  finish_line(statement);
  current_ = take(statement);
  // An empty line counts as a line; only the end of the data does not.
  in_line_ = current_ != kDataEnd;
  return in_line_;
}

void InputLines::finish_line(int statement) {
  if (!in_line_) return;
  in_line_ = false;
  // If the line end has already been taken into current_, nothing more is read, and the next line
  // stays untouched.
  for (int c = current_; c != kEndOfLine && c != kDataEnd; c = take(statement)) {
    // The ordinary characters of the line are passed over where they stand in the bytes.
    std::size_t p = position_;
    while (p < chunk_.size() && chunk_[p] != '\n' && chunk_[p] != kCtrlZ) ++p;
    // A Ctrl-Z after skipped characters is not at the start of a typed line and must not end the
    // input.
    if (p != position_) at_typed_line_start_ = false;
    position_ = p;
  }
  current_ = kUnknown;
}

}  // namespace finalcon

namespace finalcon {

bool InputLines::rest_is_blank(int statement) {
  for (int c = peek(statement); c != kEndOfLine; c = peek(statement)) {
    // A tab is not a blank here. The character that fails the test is left in place for
    // finish_line.
    if (c != ' ') return false;
    advance();
    // The blanks that follow in the bytes at hand are passed over where they stand.
    while (position_ < chunk_.size() && chunk_[position_] == ' ') ++position_;
  }
  return true;
}

}  // namespace finalcon
