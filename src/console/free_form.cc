#include "console/free_form.h"

#include <optional>
#include <string>

#include "console/input_lines.h"
#include "report/failure.h"
#include "report/messages.h"
#include "report/units.h"

namespace finalcon {
namespace {

constexpr std::uint64_t kLargestPositive = 2147483647;
constexpr std::uint64_t kLargestNegative = 2147483648;
constexpr std::uint64_t kMostDigits = 10;

bool is_blank_or_tab(int c) { return c == ' ' || c == '\t'; }

// A line end also ends a token.
bool ends_token(int c) { return c < 0 || is_blank_or_tab(c) || c == ',' || c == '/'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The conversion of one value token, fed its characters from left to right. Before the first
// significant digit, blanks, plus signs and zeros are skipped and every minus sign marks the value
// negative; after it only digits may follow. The range is judged on the significant digits once
// the whole token is known to be valid.
class IntegerConversion {
 public:
  // Takes the next character of the token; false when it cannot stand there.
  bool take(char c) {
    if (digits_ == 0) {
      if (c == ' ' || c == '+' || c == '0') return true;
      if (c == '-') {
        negative_ = true;
        return true;
      }
    }
    if (!is_digit(c)) return false;
    if (++digits_ <= kMostDigits)
      magnitude_ = magnitude_ * 10 + static_cast<std::uint64_t>(c - '0');
    return true;
  }

  bool out_of_range() const {
    return digits_ > kMostDigits || magnitude_ > (negative_ ? kLargestNegative : kLargestPositive);
  }

  std::int32_t value() const {
    const std::int64_t value = static_cast<std::int64_t>(magnitude_);
    return static_cast<std::int32_t>(negative_ ? -value : value);
  }

 private:
  bool negative_ = false;
  std::uint64_t digits_ = 0;  // significant digits, leading zeros not counted
  std::uint64_t magnitude_ = 0;
};

class FreeFormRead {
 public:
  FreeFormRead(LineSource& lines, int statement) : lines_(lines), statement_(statement) {}

  void run(std::span<std::int32_t* const> targets) {
    for (std::int32_t* target : targets) {
      if (repeats_pending_ > 0) {
        --repeats_pending_;
        if (repeated_value_) *target = *repeated_value_;
        continue;
      }
      if (!serve(*target)) break;
    }
    if (have_line_) lines_.finish_line();
  }

 private:
  // The character at the scan position, negative at the end of the line (or before the first).
  int peek() { return have_line_ ? lines_.peek() : -1; }

  // Moves past the character at the scan position, keeping it for the reports that show the line.
  void take() {
    if (shown_.size() < kShownLength) shown_.push_back(static_cast<char>(lines_.peek()));
    ++column_;
    lines_.advance();
  }

  void take_next_line() {
    if (!lines_.next_line()) raise_failure(end_of_input(statement_));
    have_line_ = true;
    shown_.clear();
    column_ = 0;
  }

  // Gives one target its value or a null value. Returns false when a slash ends the read.
  bool serve(std::int32_t& target) {
    for (;;) {
      while (is_blank_or_tab(peek())) take();
      if (peek() < 0) {
        take_next_line();
        continue;
      }
      if (peek() != ',') break;
      take();
      if (!after_value_) return true;  // a null value
      after_value_ = false;
    }
    if (!value_starts_here()) return false;

    IntegerConversion count_or_value;
    take_token_part(count_or_value, true);
    after_value_ = true;
    if (peek() != '*') {
      target = value_of(count_or_value);
      return true;
    }

    keep_in_token('*');
    take();
    if (count_or_value.out_of_range()) {
      // The message quotes the whole token, value and all.
      while (!ends_token(peek())) {
        keep_in_token(static_cast<char>(peek()));
        take();
      }
      raise_failure(out_of_range());
    }
    const std::int32_t count = count_or_value.value();
    if (count <= 0) raise_failure(invalid_repeat_count());
    repeats_pending_ = count - 1;
    const int after = peek();
    if (after < 0 || is_blank_or_tab(after) || after == ',') {
      // r null values: this target's and r-1 pending. A blank after the asterisk is skipped like
      // any other; a comma is left for the comma rule.
      repeated_value_.reset();
      return true;
    }
    if (!value_starts_here()) return false;
    IntegerConversion value;
    take_token_part(value, false);
    target = value_of(value);
    repeated_value_ = target;
    return true;
  }

  // Takes the characters of a value token, or of a repeat count up to its asterisk, through the
  // conversion; the first one that cannot stand in a number is error 173.
  void take_token_part(IntegerConversion& conversion, bool up_to_asterisk) {
    token_.clear();
    for (int c = peek(); !ends_token(c) && !(up_to_asterisk && c == '*'); c = peek()) {
      if (!conversion.take(static_cast<char>(c))) raise_failure(invalid_character());
      keep_in_token(static_cast<char>(c));
      take();
    }
  }

  void keep_in_token(char c) {
    if (token_.size() < kShownLength) token_.push_back(c);
  }

  std::int32_t value_of(const IntegerConversion& conversion) {
    if (conversion.out_of_range()) raise_failure(out_of_range());
    return conversion.value();
  }

  // Classifies the character where a value starts. A slash is consumed and ends the read (false);
  // a quotation mark, an apostrophe, an opening parenthesis or an asterisk is an error; anything
  // else starts a value token.
  bool value_starts_here() {
    switch (peek()) {
      case '/':
        take();
        return false;
      case '"':
      case '\'':
        raise_failure(failure_of(message::kCharacterConstant, unit::kConsoleInput, statement_));
      case '(':
        raise_failure(
            failure_of(message::kComplexConstant, unit::kConsoleInput, statement_, {whole_line()}));
      case '*':
        raise_failure(invalid_repeat_count());
      default:
        return true;
    }
  }

  // The line as a report shows it: the rest of it is taken first.
  const std::string& whole_line() {
    while (peek() >= 0) take();
    return shown_;
  }

  // Error 173 for the character at the scan position.
  Failure invalid_character() {
    const char c = static_cast<char>(peek());
    const std::uint64_t at = column_;
    const std::string& line = whole_line();
    const std::size_t marker = at < line.size() ? static_cast<std::size_t>(at) : line.size();
    return failure_of(message::kInvalidCharacter, std::string_view(&c, 1), unit::kConsoleInput,
                      statement_, {position_line(at), line, marker_line(marker)});
  }

  Failure out_of_range() const {
    return failure_of(message::kOutOfRange, token_, unit::kConsoleInput, statement_);
  }

  Failure invalid_repeat_count() {
    return failure_of(message::kInvalidRepeatCount, unit::kConsoleInput, statement_,
                      {whole_line()});
  }

  LineSource& lines_;
  const int statement_;
  bool have_line_ = false;    // none is taken before the read needs one
  std::string shown_;         // the first kShownLength characters of the current line
  std::uint64_t column_ = 0;  // the characters of the current line before the scan position
  std::string token_;         // the first kShownLength characters of the token being read
  bool after_value_ = false;  // the comma state: after a value, or after a separator
  std::int64_t repeats_pending_ = 0;
  std::optional<std::int32_t> repeated_value_;  // empty while the pending repeats are null values
};

}  // namespace

void read_free_form(std::span<std::int32_t* const> targets, LineSource& lines, int statement) {
  FreeFormRead(lines, statement).run(targets);
}

}  // namespace finalcon
