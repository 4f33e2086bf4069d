#include "console/free_form.h"

#include <optional>
#include <string_view>

#include "console/input_lines.h"
#include "report/failure.h"
#include "report/units.h"

namespace finalcon {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::uint64_t kLargestPositive = 2147483647;
constexpr std::uint64_t kLargestNegative = 2147483648;
constexpr int kMostDigits = 10;

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

bool ends_token(char c) { return is_blank_or_tab(c) || c == ',' || c == '/'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The outcome of converting one value token: its value, or the index of its first invalid
// character, or that it lies outside the 32-bit range.
struct Conversion {
  std::int32_t value = 0;
  std::size_t invalid = kNone;
  bool out_of_range = false;
};

// Reads the token from left to right over its whole length. Before the first significant digit,
// blanks, plus signs and zeros are skipped and every minus sign marks the value negative; after
// it only digits may follow. The range is judged on the significant digits once the whole token is
// known to be valid.
Conversion convert_integer(std::string_view token) {
  Conversion result;
  bool negative = false;
  int digits = 0;
  std::uint64_t magnitude = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const char c = token[i];
    if (digits == 0) {
      if (c == ' ' || c == '+' || c == '0') continue;
      if (c == '-') {
        negative = true;
        continue;
      }
    }
    if (!is_digit(c)) {
      result.invalid = i;
      return result;
    }
    if (++digits <= kMostDigits) magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (digits > kMostDigits || magnitude > (negative ? kLargestNegative : kLargestPositive)) {
    result.out_of_range = true;
    return result;
  }
  const std::int64_t value = static_cast<std::int64_t>(magnitude);
  result.value = static_cast<std::int32_t>(negative ? -value : value);
  return result;
}

std::string unit_end() { return " (unit=" + unit_insert(unit::kConsoleInput) + ")."; }

class FreeFormRead {
 public:
  FreeFormRead(const NextLine& next_line, int statement)
      : next_line_(next_line), statement_(statement) {}

  void run(std::span<std::int32_t* const> targets) {
    for (std::int32_t* target : targets) {
      if (repeats_pending_ > 0) {
        --repeats_pending_;
        if (repeated_value_) *target = *repeated_value_;
        continue;
      }
      if (!serve(*target)) return;
    }
  }

 private:
  // Gives one target its value or a null value. Returns false when a slash ends the read.
  bool serve(std::int32_t& target) {
    for (;;) {
      while (position_ < line_.size() && is_blank_or_tab(line_[position_])) ++position_;
      if (position_ == line_.size()) {
        if (!next_line_(line_)) raise_failure(end_of_input(statement_));
        position_ = 0;
        continue;
      }
      if (line_[position_] != ',') break;
      ++position_;
      if (!after_value_) return true;  // a null value
      after_value_ = false;
    }
    if (!value_starts_here()) return false;

    const std::size_t start = position_;
    std::size_t end = start;
    while (end < line_.size() && !ends_token(line_[end])) ++end;
    const std::string_view token = std::string_view(line_).substr(start, end - start);
    const std::size_t asterisk = token.find('*');
    after_value_ = true;
    if (asterisk == kNone) {
      target = convert(start, token, token);
      position_ = end;
      return true;
    }

    const std::int32_t count = convert(start, token.substr(0, asterisk), token);
    if (count <= 0) raise_failure(invalid_repeat_count());
    position_ = start + asterisk + 1;
    repeats_pending_ = count - 1;
    if (position_ == line_.size() || is_blank_or_tab(line_[position_]) || line_[position_] == ',') {
      // r null values: this target's and r-1 pending. A blank after the asterisk is skipped like
      // any other; a comma is left for the comma rule.
      repeated_value_.reset();
      return true;
    }
    if (!value_starts_here()) return false;
    const std::string_view value = std::string_view(line_).substr(position_, end - position_);
    target = convert(position_, value, value);
    repeated_value_ = target;
    position_ = end;
    return true;
  }

  // Classifies the character where a value starts. A slash is consumed and ends the read (false);
  // a quotation mark, an apostrophe, an opening parenthesis or an asterisk is an error; anything
  // else starts a value token.
  bool value_starts_here() {
    switch (line_[position_]) {
      case '/':
        ++position_;
        return false;
      case '"':
      case '\'':
        raise_failure(
            {"A LIST-DIRECTED input data item for a non-character list item is a "
             "character constant" +
                 unit_end(),
             Severity::kWarning,
             statement_,
             {}});
      case '(':
        raise_failure(
            {"An invalid complex constant was detected in LIST-DIRECTED or NAMELIST "
             "input data" +
                 unit_end(),
             Severity::kError,
             statement_,
             {line_}});
      case '*':
        raise_failure(invalid_repeat_count());
      default:
        return true;
    }
  }

  // Converts the characters of `digits`, which start at `start` in the line; `shown` is the token
  // that an out-of-range message quotes.
  std::int32_t convert(std::size_t start, std::string_view digits, std::string_view shown) {
    const Conversion conversion = convert_integer(digits);
    if (conversion.invalid != kNone) {
      const std::size_t at = start + conversion.invalid;
      raise_failure(
          {"Invalid decimal character " + lower_case(std::string(1, line_[at])) + " was detected" +
               unit_end(),
           Severity::kWarning,
           statement_,
           {"(the relative position causing an error in a record = " + std::to_string(at) + " )",
            line_, std::string(at, ' ') + "?"}});
    }
    if (conversion.out_of_range) {
      raise_failure({"Integer(kind=1), integer(kind=2) or integer(kind=4) number (" +
                         lower_case(std::string(shown)) + ")is out of range" + unit_end(),
                     Severity::kError,
                     statement_,
                     {}});
    }
    return conversion.value;
  }

  Failure invalid_repeat_count() const {
    return {"The invalid REPEAT count was detected in LIST-DIRECTED or NAMELIST input data" +
                unit_end(),
            Severity::kError,
            statement_,
            {line_}};
  }

  const NextLine& next_line_;
  const int statement_;
  std::string line_;  // the current input line; none is taken before the read needs one
  std::size_t position_ = 0;
  bool after_value_ = false;  // the comma state: after a value, or after a separator
  std::int64_t repeats_pending_ = 0;
  std::optional<std::int32_t> repeated_value_;  // empty while the pending repeats are null values
};

}  // namespace

void read_free_form(std::span<std::int32_t* const> targets, const NextLine& next_line,
                    int statement) {
  FreeFormRead(next_line, statement).run(targets);
}

}  // namespace finalcon
