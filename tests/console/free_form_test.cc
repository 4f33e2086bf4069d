// The free-form integer read over given input lines: the answers of the style and the grid-size
// questions, the integer conversion, the repeat forms and every malformed answer.

#include "console/free_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "report/failure.h"

namespace finalcon {
namespace {

constexpr int kStatement = 34;

struct Expected {
  std::vector<std::int32_t> values;  // the targets after the read, when it succeeds
  std::optional<Failure> failure;    // the report it raises otherwise
};

Expected values(std::vector<std::int32_t> v) { return {std::move(v), std::nullopt}; }

Expected failure(std::string message, Severity severity, std::vector<std::string> lines = {}) {
  return {{}, Failure{std::move(message), severity, kStatement, std::move(lines)}};
}

Expected end_of_input() {
  return failure("An endfile record was detected in a READ statement (unit= 5).",
                 Severity::kSevere);
}

// `marker`: the blanks before the question mark, when they are not the position.
Expected invalid_character(const std::string& shown, const std::string& line, std::size_t position,
                           std::size_t marker = std::string::npos) {
  if (marker == std::string::npos) marker = position;
  return failure(
      "Invalid decimal character " + shown + " was detected (unit= 5).", Severity::kWarning,
      {"(the relative position causing an error in a record = " + std::to_string(position) + " )",
       line, std::string(marker, ' ') + "?"});
}

Expected out_of_range(const std::string& token) {
  return failure("Integer(kind=1), integer(kind=2) or integer(kind=4) number (" + token +
                     ")is out of range (unit= 5).",
                 Severity::kError);
}

Expected character_constant() {
  return failure(
      "A LIST-DIRECTED input data item for a non-character list item is a character constant "
      "(unit= 5).",
      Severity::kWarning);
}

Expected complex_constant(const std::string& line) {
  return failure(
      "An invalid complex constant was detected in LIST-DIRECTED or NAMELIST input data (unit= "
      "5).",
      Severity::kError, {line});
}

Expected invalid_repeat(const std::string& line) {
  return failure(
      "The invalid REPEAT count was detected in LIST-DIRECTED or NAMELIST input data (unit= 5).",
      Severity::kError, {line});
}

struct Case {
  std::vector<std::string> lines;     // the input lines there are
  std::vector<std::int32_t> targets;  // the targets' values before the read
  Expected expected;
};

// The case's lines, a character at a time, as standard input hands them out.
class Lines final : public LineSource {
 public:
  explicit Lines(const std::vector<std::string>& lines) : lines_(lines) {}
  bool next_line() override {
    if (taken_ == lines_.size()) return false;
    line_ = &lines_[taken_++];
    at_ = 0;
    finished_ = false;
    return true;
  }
  int peek() override {
    EXPECT_FALSE(finished_) << "a character of a finished line";
    return line_ != nullptr && at_ < line_->size() ? static_cast<unsigned char>((*line_)[at_]) : -1;
  }
  void advance() override {
    if (line_ != nullptr && at_ < line_->size()) ++at_;
  }
  void finish_line() override { finished_ = true; }
  // No line was taken, or the last one taken is finished.
  bool clean() const { return line_ == nullptr || finished_; }

 private:
  const std::vector<std::string>& lines_;
  std::size_t taken_ = 0;
  const std::string* line_ = nullptr;
  std::size_t at_ = 0;
  bool finished_ = false;
};

// Runs the read over the case's lines and checks the targets or the report.
void check(const Case& c) {
  std::string shown;
  for (const std::string& line : c.lines) shown += "[" + line.substr(0, 80) + "]";
  SCOPED_TRACE("lines " + shown);

  std::vector<std::int32_t> targets = c.targets;
  std::vector<std::int32_t*> pointers;
  for (std::int32_t& t : targets) pointers.push_back(&t);
  Lines lines(c.lines);

  try {
    read_free_form(pointers, lines, kStatement);
  } catch (const Failure& f) {
    ASSERT_TRUE(c.expected.failure) << "unexpected report: " << f.message;
    EXPECT_EQ(f.message, c.expected.failure->message);
    EXPECT_EQ(f.severity, c.expected.failure->severity);
    EXPECT_EQ(f.statement, kStatement);
    EXPECT_EQ(f.extra_lines, c.expected.failure->extra_lines);
    return;
  }
  ASSERT_FALSE(c.expected.failure) << "no report; expected: " << c.expected.failure->message;
  EXPECT_EQ(targets, c.expected.values);
  EXPECT_TRUE(lines.clean()) << "the rest of the last line is not passed over";
}

// The style answer starts the read with 0 in `file_style`; 7 here shows which answers leave the
// target as it was.
TEST(FreeFormRead, StyleAnswers) {
  const std::vector<Case> cases = {
      {{"2"}, {7}, values({2})},
      {{"   2   "}, {7}, values({2})},
      {{"+2"}, {7}, values({2})},
      {{"02"}, {7}, values({2})},
      {{"2,junk"}, {7}, values({2})},
      {{"2 junk"}, {7}, values({2})},
      {{"2junk"}, {7}, invalid_character("j", "2junk", 1)},
      {{"2.0"}, {7}, invalid_character(".", "2.0", 1)},
      {{"two"}, {7}, invalid_character("t", "two", 0)},
      {{","}, {7}, values({7})},
      {{"/"}, {7}, values({7})},
      {{"1*"}, {7}, values({7})},
      {{",5"}, {7}, values({7})},
      {{"", "2"}, {7}, values({2})},
      {{"1*2"}, {7}, values({2})},
      {{"0*2"}, {7}, invalid_repeat("0*2")},
      {{"*2"}, {7}, invalid_repeat("*2")},
      {{"'2'"}, {7}, character_constant()},
      {{"(2)"}, {7}, complex_constant("(2)")},
      {{"-0"}, {7}, values({0})},
      {{"+"}, {7}, values({0})},
      {{"-"}, {7}, values({0})},
      {{"--2"}, {7}, values({-2})},
      {{"2-"}, {7}, invalid_character("-", "2-", 1)},
      {{"2147483647"}, {7}, values({2147483647})},
      {{"-2147483648"}, {7}, values({-2147483647 - 1})},
      {{"2147483648"}, {7}, out_of_range("2147483648")},
  };
  for (const Case& c : cases) check(c);
}

TEST(FreeFormRead, GridAnswers) {
  const std::vector<std::int32_t> start = {0, 0, 0};
  const std::vector<Case> cases = {
      {{"3 4 2"}, start, values({3, 4, 2})},        {{"3,4,2"}, start, values({3, 4, 2})},
      {{"3, 4 ,2"}, start, values({3, 4, 2})},      {{"3", "4", "2"}, start, values({3, 4, 2})},
      {{"3 4", "", "2"}, start, values({3, 4, 2})}, {{"3*7"}, start, values({7, 7, 7})},
      {{"5*1"}, start, values({1, 1, 1})},          {{"2*,4"}, start, values({0, 0, 4})},
      {{",,4"}, start, values({0, 0, 4})},          {{"3 4 /"}, start, values({3, 4, 0})},
      {{"3,,2"}, start, values({3, 0, 2})},         {{"3 4 2 9"}, start, values({3, 4, 2})},
      {{"3,", ",2"}, start, values({3, 0, 2})},     {{"3 4"}, start, end_of_input()},
  };
  for (const Case& c : cases) check(c);
}

TEST(FreeFormRead, ConversionPrefixesAndLimits) {
  const std::vector<Case> cases = {
      {{"+-5"}, {7}, values({-5})},
      {{"0-5"}, {7}, values({-5})},
      {{"-+-5"}, {7}, values({-5})},
      {{"000"}, {7}, values({0})},
      {{"00000000002147483647"}, {7}, values({2147483647})},
      {{"-0002147483648"}, {7}, values({-2147483647 - 1})},
      {{"-2147483649"}, {7}, out_of_range("-2147483649")},
      {{"9999999999"}, {7}, out_of_range("9999999999")},
      {{"10000000000"}, {7}, out_of_range("10000000000")},
      {{"\t-12\t"}, {7}, values({-12})},
      // The whole token is read before its range is judged.
      {{"99999999999x"}, {7}, invalid_character("x", "99999999999x", 11)},
      // The offending character is shown in message case; the input line as it was typed.
      {{"2X"}, {7}, invalid_character("x", "2X", 1)},
      {{"12x"}, {7}, invalid_character("x", "12x", 2)},
      {{"  1e3 "}, {7}, invalid_character("e", "  1e3 ", 3)},
      {{"12\r"}, {7}, invalid_character("\r", "12\r", 2)},
      {{"", "\t 5x"}, {7}, invalid_character("x", "\t 5x", 3)},
  };
  for (const Case& c : cases) check(c);
}

TEST(FreeFormRead, RepeatForms) {
  const std::vector<std::int32_t> start = {-1, -2, -3};
  const std::vector<Case> cases = {
      // Null repeats and commas keep the targets' values.
      {{"2*,4"}, start, values({-1, -2, 4})},
      {{"2* 4"}, start, values({-1, -2, 4})},
      {{"2*\t,4"}, start, values({-1, -2, 4})},
      {{"3*"}, start, values({-1, -2, -3})},
      {{"1*,,4"}, start, values({-1, -2, 4})},
      {{"2*", "4"}, start, values({-1, -2, 4})},
      {{"1*5 2*6"}, start, values({5, 6, 6})},
      {{"2*5,", ",6"}, start, values({5, 5, -3})},
      {{"+2*-0 4"}, start, values({0, 0, 4})},
      {{"9 1*/ 8"}, start, values({9, -2, -3})},
      // The value after the asterisk starts like any value.
      {{"2*/"}, start, values({-1, -2, -3})},
      {{"2**3"}, start, invalid_repeat("2**3")},
      {{"2*'3'"}, start, character_constant()},
      {{"2*(3)"}, start, complex_constant("2*(3)")},
      {{"2*3*4"}, start, invalid_character("*", "2*3*4", 3)},
      {{"2*3x"}, start, invalid_character("x", "2*3x", 3)},
      // A bad count: its characters, its range (the whole token shown), then its sign.
      {{"1 2x*3"}, start, invalid_character("x", "1 2x*3", 3)},
      {{"99999999999*3"}, start, out_of_range("99999999999*3")},
      {{"99999999999*X"}, start, out_of_range("99999999999*x")},
      {{"-1*3"}, start, invalid_repeat("-1*3")},
      {{"+*3"}, start, invalid_repeat("+*3")},
      {{"7 -0*"}, start, invalid_repeat("7 -0*")},
      {{"2*99999999999"}, start, out_of_range("99999999999")},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace finalcon

namespace finalcon {
namespace {

// Lines of any length are read through; a report shows the first kShownLength characters of its
// line and of its token.
TEST(FreeFormRead, LongLinesAndTokens) {
  const std::size_t n = kShownLength;
  const std::string blanks(3 * n, ' ');
  const std::string ones(2 * n, '1');
  const std::vector<std::int32_t> start = {-1, -2, -3};
  const std::vector<Case> cases = {
      {{blanks + "2" + blanks + "3," + blanks + "4 junk" + blanks}, start, values({2, 3, 4})},
      {{std::string(5 * n, '0') + "5 2*-" + std::string(5 * n, '0') + "7"},
       start,
       values({5, -7, -7})},
      {{"1 2", std::string(n - 1, ' ') + "x"},
       start,
       invalid_character("x", std::string(n - 1, ' ') + "x", n - 1)},
      {{"1 2", blanks + "x"}, start, invalid_character("x", blanks.substr(0, n), 3 * n, n)},
      {{"1 2 3" + blanks + "x"}, start, values({1, 2, 3})},
      {{ones}, start, out_of_range(ones.substr(0, n))},
      {{ones + "*7"}, start, out_of_range(ones.substr(0, n))},
      {{"2*" + ones}, start, out_of_range(ones.substr(0, n))},
      {{blanks + "(1,2)"}, start, complex_constant(blanks.substr(0, n))},
      {{"0*2" + blanks + "tail"}, start, invalid_repeat(("0*2" + blanks).substr(0, n))},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace finalcon
