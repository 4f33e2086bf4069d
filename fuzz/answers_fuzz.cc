// Fuzz target: the console answer reader on arbitrary standard input.
//
// The reads of the dialogue (a name line, one integer, a name line, three integers) and then reads
// chosen by the input are made in turn, each after a prompt, until one raises its report. Every
// read either succeeds or raises a report of a known message with the severity of that message,
// the statement of the read that failed, and extra lines only where the message shows the input
// line, cut to their bound; a name line never holds a line end or a Ctrl-Z and, from a file, is
// taken from the text the input holds (after a byte-order mark, decoded from UTF-16); nothing goes
// to standard error. The same reads of the same bytes give the same
// answers, reports and console text whether standard input delivers them whole or in pieces.

#include <errno.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_input.h"
#include "console/free_form.h"
#include "fuzz_check.h"
#include "fuzz_inputs.h"
#include "report/failure.h"
#include "report/statements.h"
#include "support/fake_streams.h"

namespace finalcon::fuzz {
namespace {

[[noreturn]] void finding(const std::string& what) { fuzz::finding("answer reader", what); }

void expect(bool holds, const std::string& what) { fuzz::expect("answer reader", holds, what); }

struct Read {
  bool integers;
  std::size_t count;  // values asked for
  int statement;
};

// The dialogue's four reads, then eight more chosen by the plan.
std::size_t plan_reads(std::uint8_t plan, Read (&reads)[12]) {
  reads[0] = {false, 0, statement::kReadInputName};
  reads[1] = {true, 1, statement::kReadStyle};
  reads[2] = {false, 0, statement::kReadOutputName};
  reads[3] = {true, 3, statement::kReadGridSize};
  for (int i = 0; i < 8; ++i) {
    const bool integers = (plan >> i & 1) != 0;
    reads[4 + i] = integers
                       ? Read{true, static_cast<std::size_t>(1 + i % 3), statement::kReadGridSize}
                       : Read{false, 0, statement::kReadOutputName};
  }
  return 12;
}

const std::string kUnit = " (unit= 5).";

bool starts_utf16(const AnswersCase& c) {
  return !c.input_console && (c.input.starts_with("\xFF\xFE") || c.input.starts_with("\xFE\xFF"));
}

// The text that redirected input holds: the bytes after a UTF-8 byte-order mark, or the ASCII
// characters of UTF-16 up to the first other one. A console's bytes are its text.
std::string text_of(const AnswersCase& c) {
  if (c.input_console) return c.input;
  if (c.input.starts_with("\xEF\xBB\xBF")) return c.input.substr(3);
  if (!starts_utf16(c)) return c.input;
  const bool big_endian = c.input[0] == '\xFE';
  std::string text;
  for (std::size_t i = 2; i + 1 < c.input.size(); i += 2) {
    const auto first = static_cast<unsigned char>(c.input[i]);
    const auto second = static_cast<unsigned char>(c.input[i + 1]);
    const unsigned character = big_endian ? first << 8 | second : second << 8 | first;
    if (character > 0x7F) break;
    text.push_back(static_cast<char>(character));
  }
  return text;
}

// The shape a report must have: its severity and which extra lines it carries.
void check_report(const Failure& f, const Read& read, const AnswersCase& c) {
  const std::string& m = f.message;
  expect(f.statement == read.statement, "report with the statement of another read: " + m);
  expect(m.ends_with("unit= 5)."), "report not ending with the unit of standard input: " + m);
  expect(!m.empty() && m[0] >= 'A' && m[0] <= 'Z', "report without its capital: " + m);
  for (const std::string& line : f.extra_lines) {
    expect(line.find('\n') == std::string::npos, "extra line holding a line end");
    expect(line.size() <= kShownLength + 1, "extra line beyond its bound");
  }
  auto severity_is = [&](Severity s) { expect(f.severity == s, "severity of: " + m); };
  auto extra_lines_are = [&](std::size_t n) {
    expect(f.extra_lines.size() == n, "extra lines of: " + m);
  };
  if (m == "An endfile record was detected in a READ statement" + kUnit) {
    severity_is(Severity::kSevere);
    extra_lines_are(0);
    return;
  }
  if (m ==
      "A UTF-16 character that is not ASCII was detected in the answers; save them as ANSI "
      "or UTF-8" +
          kUnit) {
    expect(starts_utf16(c), "a UTF-16 report for input that is not UTF-16");
    severity_is(Severity::kSevere);
    extra_lines_are(0);
    return;
  }
  if (m.starts_with("An I/O error was detected in read (")) {
    expect(c.input_fails, "failed read of an input that cannot fail: " + m);
    severity_is(Severity::kSevere);
    extra_lines_are(0);
    return;
  }
  if (m ==
      "A file name longer than 80 characters was given; give a shorter name relative to "
      "the model's folder, or both names on the command line: finalcon IN OUT" +
          kUnit) {
    expect(!read.integers, "a number read with a name line's report");
    severity_is(Severity::kError);
    extra_lines_are(0);
    return;
  }
  expect(read.integers, "a name line read with a number's report: " + m);
  if (m.starts_with("Invalid decimal character ")) {
    severity_is(Severity::kWarning);
    extra_lines_are(3);
    // "(the relative position causing an error in a record = N )", the line, N blanks and "?".
    const std::string prefix = "(the relative position causing an error in a record = ";
    const std::string& position = f.extra_lines[0];
    expect(position.starts_with(prefix) && position.ends_with(" )"), "position line: " + position);
    const std::size_t at = std::stoul(position.substr(prefix.size()));
    const std::string& line = f.extra_lines[1];
    if (at >= line.size()) {
      // Beyond the part of a long line that is shown: marked right after it.
      expect(line.size() == kShownLength, "position beyond the line");
      expect(f.extra_lines[2] == std::string(kShownLength, ' ') + "?", "marker after the cut");
      return;
    }
    expect(f.extra_lines[2] == std::string(at, ' ') + "?", "marker line");
    char shown =
        line[at] >= 'A' && line[at] <= 'Z' ? static_cast<char>(line[at] - 'A' + 'a') : line[at];
    expect(m == "Invalid decimal character " + std::string(1, shown) + " was detected" + kUnit,
           "the character shown is not the one marked: " + m);
    return;
  }
  if (m ==
      "A LIST-DIRECTED input data item for a non-character list item is a character "
      "constant" +
          kUnit) {
    severity_is(Severity::kWarning);
    extra_lines_are(0);
    return;
  }
  if (m == "An invalid complex constant was detected in LIST-DIRECTED or NAMELIST input data" +
               kUnit ||
      m ==
          "The invalid REPEAT count was detected in LIST-DIRECTED or NAMELIST input data" + kUnit) {
    severity_is(Severity::kError);
    extra_lines_are(1);
    expect(f.extra_lines[0].size() <= kShownLength, "line shown beyond its bound");
    return;
  }
  const std::string range_start = "Integer(kind=1), integer(kind=2) or integer(kind=4) number (";
  const std::string range_end = ")is out of range" + kUnit;
  if (m.starts_with(range_start) && m.ends_with(range_end)) {
    expect(m.size() <= range_start.size() + kShownLength + range_end.size(),
           "token shown beyond its bound");
    severity_is(Severity::kError);
    extra_lines_are(0);
    return;
  }
  finding("unknown report: " + m);
}

void check_name(const NameField& field, const AnswersCase& c) {
  const std::string_view name(field.data(), field.size());
  expect(name.find('\n') == std::string_view::npos, "name line holding a line feed");
  expect(name.find(kCtrlZ) == std::string_view::npos, "name line holding a Ctrl-Z");
  if (c.input_console) return;  // a Ctrl-Z on a console joins typed lines
  std::string_view taken = name;
  while (!taken.empty() && taken.back() == ' ') taken.remove_suffix(1);
  expect(text_of(c).find(taken) != std::string::npos, "name line that the input does not hold");
}

// Makes the reads of the case with standard input delivered `chunk` bytes at a time, checking
// each outcome. Returns a transcript of what the reads gave and what standard output received.
std::string answer_all(const AnswersCase& c, std::size_t chunk) {
  testing::FakeStreams streams;
  streams.input = c.input;
  streams.input_chunk = chunk;
  streams.console[0] = c.input_console;
  streams.console[1] = c.output_console;
  streams.input_error = c.input_fails ? EIO : 0;
  Console console(streams);
  ConsoleOutput output(console);
  ConsoleInput input(console, output);

  std::string transcript;
  Read reads[12];
  const std::size_t read_count = plan_reads(c.plan, reads);
  for (std::size_t i = 0; i < read_count; ++i) {
    const Read& read = reads[i];
    try {
      output.print({" Answer: "}, read.statement - 2);  // a prompt whose line end is pending
      if (read.integers) {
        std::int32_t values[3] = {7, 7, 7};
        std::int32_t* const targets[3] = {&values[0], &values[1], &values[2]};
        input.read_integers(std::span<std::int32_t* const>(targets, read.count), read.statement);
        for (std::int32_t v : values) transcript += std::to_string(v) + " ";
      } else {
        const NameField name = input.read_name_line(read.statement);
        check_name(name, c);
        transcript.append(name.data(), name.size());
      }
      transcript += "|";
    } catch (const Failure& f) {
      check_report(f, read, c);
      transcript += f.message + "@" + std::to_string(f.statement);
      for (const std::string& line : f.extra_lines) transcript += "|" + line;
      break;
    }
  }
  expect(streams.error().empty(), "the reader wrote to standard error");
  return transcript + "\n" + streams.output();
}

}  // namespace
}  // namespace finalcon::fuzz

// How standard input arrives in pieces does not change what the reads give.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace finalcon::fuzz;
  const AnswersCase c = decode_answers(data, size);
  const std::string pieces = answer_all(c, c.chunk);
  if (c.chunk != 4096) {
    expect(answer_all(c, 4096) == pieces, "the answers depend on the size of the input's reads");
  }
  return 0;
}
