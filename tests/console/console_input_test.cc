// Console answers read from standard input: the input lines, Ctrl-Z from a file or a console,
// where each read starts, failed reads, and the pending line end before a read.

#include "console/console_input.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/failure.h"
#include "support/fake_streams.h"

namespace finalcon {
namespace {

using testing::FakeStreams;

constexpr int kStatement = 27;
const std::string kEnd = "<end>";  // a read that meets the end of input
const std::string kEndfile = "An endfile record was detected in a READ statement (unit= 5).";

std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

const std::string kNotText = "<not text>";  // a read that meets UTF-16 it cannot read
const std::string kNotAscii =
    "A UTF-16 character that is not ASCII was detected in the answers; save them as ANSI or UTF-8 "
    "(unit= 5).";
const std::string kTooLong = "<too long>";  // a name line with more than blanks after the 80th
const std::string kNameTooLong =
    "A file name longer than 80 characters was given; give a shorter name relative to the model's "
    "folder, or both names on the command line: finalcon IN OUT (unit= 5).";

// Reads name lines until one raises its report; each entry is the name field as a string, the
// last one kEnd, kNotText or kTooLong. Any other report fails the test.
std::vector<std::string> read_names(FakeStreams& streams) {
  Console console(streams);
  ConsoleOutput output(console);
  ConsoleInput input(console, output);
  std::vector<std::string> names;
  try {
    for (;;) {
      NameField field = input.read_name_line(kStatement);
      names.emplace_back(field.begin(), field.end());
    }
  } catch (const Failure& f) {
    EXPECT_TRUE(f.message == kEndfile || f.message == kNotAscii || f.message == kNameTooLong)
        << f.message;
    EXPECT_EQ(f.severity, f.message == kNameTooLong ? Severity::kError : Severity::kSevere);
    EXPECT_EQ(f.statement, kStatement);
    EXPECT_TRUE(f.extra_lines.empty());
    names.push_back(f.message == kEndfile ? kEnd : f.message == kNotAscii ? kNotText : kTooLong);
  }
  return names;
}

struct LinesCase {
  std::string input;
  std::vector<std::string> names;
};

// A name line is taken whole up to 80 characters, padded with blanks; blanks after the 80th are
// passed over (in bounded memory, however many), any other character there ends the run: the
// name would name another file cut at 80.
TEST(NameLine, TakesOneLineOf80CharactersAtMostPaddedWithBlanks) {
  const std::string eighty = std::string(60, 'a') + std::string(20, 'b');
  const std::string hundred = eighty + std::string(20, 'c');
  const std::vector<LinesCase> cases = {
      {"", {kEnd}},
      {"\n   \n", {padded(""), padded(""), kEnd}},
      {eighty + "\nnext\n", {eighty, padded("next"), kEnd}},
      {eighty + std::string(20, ' ') + "\r\nnext\n", {eighty, padded("next"), kEnd}},
      {eighty + " \nnext\n" + hundred + "\n", {eighty, padded("next"), kTooLong}},
      {hundred + "\nnext\n", {kTooLong}},
      {eighty + "x", {kTooLong}},
      {eighty + std::string(5000, ' ') + "x\n", {kTooLong}},
      {eighty + "\t\n", {kTooLong}},
      {eighty + "\r\r\n", {kTooLong}},
      {eighty + "\r\n", {eighty, kEnd}},
      {"  lead\tand tab \n", {padded("  lead\tand tab "), kEnd}},
      {"in.ucn\r\nout.ucn\r\n", {padded("in.ucn"), padded("out.ucn"), kEnd}},
      {"a\rb\r\r\n", {padded("a\rb\r"), kEnd}},
      {"\r\n\r", {padded(""), padded("\r"), kEnd}},
      {"first\nlast", {padded("first"), padded("last"), kEnd}},
      {"x\n\n", {padded("x"), padded(""), kEnd}},
      {std::string(80, 'v') + std::string(300000, ' ') + "\r\n\r" + std::string(79, 'w') +
           std::string(200000, ' ') + "\r\nend",
       {std::string(80, 'v'), "\r" + std::string(79, 'w'), padded("end"), kEnd}},
  };
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}, std::size_t{2}}) {
    for (const LinesCase& c : cases) {
      FakeStreams streams;
      streams.input = c.input;
      streams.input_chunk = chunk;
      EXPECT_EQ(read_names(streams), c.names) << "input [" << c.input << "] chunk " << chunk;
    }
  }
}

TEST(InputLines, HaveNoLengthLimit) {
  FakeStreams streams;
  const std::string long_line(100000, 'q');
  streams.input = long_line + "\r\n" + long_line + "z";
  Console console(streams);
  InputLines lines(console);
  auto take_line = [&] {
    std::string line;
    for (int c = lines.peek(kStatement); c != kEndOfLine; c = lines.peek(kStatement)) {
      line.push_back(static_cast<char>(c));
      lines.advance();
    }
    return line;
  };
  ASSERT_TRUE(lines.begin_line(kStatement));
  EXPECT_EQ(take_line(), long_line);
  ASSERT_TRUE(lines.begin_line(kStatement));
  EXPECT_EQ(take_line(), long_line + "z");
  EXPECT_FALSE(lines.begin_line(kStatement));
}

struct CtrlZCase {
  bool console;
  std::string input;
  std::vector<std::string> names;
};

TEST(NameLine, CtrlZEndsTheDataOrTheTypedLine) {
  const std::string eighty(80, 'a');
  const std::string hundred = eighty + std::string(20, ' ');
  const std::vector<CtrlZCase> cases = {
      // From a file or a pipe nothing after the Ctrl-Z counts, also in the part of a line
      // beyond the 80 characters a name keeps.
      {false,
       "ab\x1a"
       "cd\nef\n",
       {padded("ab"), kEnd}},
      {false, hundred + "\x1a" + "cd\nef\n", {eighty, kEnd}},
      {false, "ab\n\x1a\nef\n", {padded("ab"), kEnd}},
      {false, "ab\r\x1a\n", {padded("ab\r"), kEnd}},
      // On a console the rest of the typed line goes, and the next typed line continues it.
      {true,
       "ab\x1a"
       "cd\r\nef\r\ngh\r\n",
       {padded("abef"), padded("gh"), kEnd}},
      {true, hundred + "\x1a" + "cd\r\n  \r\ngh\r\n", {eighty, padded("gh"), kEnd}},
      // The typed line that continues a name of 80 characters makes it longer.
      {true, hundred + "\x1a" + "cd\r\nef\r\ngh\r\n", {kTooLong}},
      {true, "a\x1a\r\n\x1a\r\nlater\r\n", {padded("a"), kEnd}},
      {true, "ab\r\n\x1a\r\nlater\r\n", {padded("ab"), kEnd}},
      {true, "\x1a\r\nlater\r\n", {kEnd}},
      {true, "a\r\x1ax\nb\n", {padded("a\rb"), kEnd}},
      {true, "a\r\x1a\n\n", {padded("a\r"), kEnd}},
  };
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
    for (const CtrlZCase& c : cases) {
      FakeStreams streams;
      streams.input = c.input;
      streams.input_chunk = chunk;
      streams.console[0] = c.console;
      EXPECT_EQ(read_names(streams), c.names)
          << (c.console ? "console" : "file") << " [" << c.input << "] chunk " << chunk;
    }
  }
}

TEST(NameLine, NothingAfterACtrlZFromAFileIsRead) {
  FakeStreams streams;
  streams.input = "ab\x1a";
  streams.input_chunk = 1;
  streams.input_error = EIO;  // a read past the Ctrl-Z would fail instead of ending
  EXPECT_EQ(read_names(streams), (std::vector<std::string>{padded("ab"), kEnd}));
}

// `text` in UTF-16 with its byte-order mark.
std::string utf16(std::u16string_view text, bool big_endian = false) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

struct StartCase {
  std::string input;
  std::vector<std::string> names;
  bool console = false;
};

// A byte-order mark at the start of redirected input: UTF-8 is skipped, UTF-16 is read while its
// characters are ASCII. Anywhere else, and on a console, the bytes are read as they are.
TEST(NameLine, ByteOrderMarksAtTheStartOfRedirectedInput) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::u16string long_line = std::u16string(80, u'a') + std::u16string(39920, u' ');
  const std::vector<StartCase> cases = {
      {mark + "in.ucn\r\nout.ucn\r\n", {padded("in.ucn"), padded("out.ucn"), kEnd}},
      {mark, {kEnd}},
      {mark + mark + "x\n", {padded(mark + "x"), kEnd}},
      {"in\r\n" + mark + "x\r\n", {padded("in"), padded(mark + "x"), kEnd}},
      {mark + "in\r\n", {padded(mark + "in"), kEnd}, true},
      {"\xEF\xBBx\n", {padded("\xEF\xBBx"), kEnd}},
      {"\xEF", {padded("\xEF"), kEnd}},
      {"\xFF", {padded("\xFF"), kEnd}},
      {"\xFEx\n", {padded("\xFEx"), kEnd}},
      {utf16(u"in.ucn\r\n\r\nout.ucn"), {padded("in.ucn"), padded(""), padded("out.ucn"), kEnd}},
      {utf16(u"in.ucn\r\nout.ucn\n", true), {padded("in.ucn"), padded("out.ucn"), kEnd}},
      {utf16(u""), {kEnd}},
      {utf16(u"a\x1a\u00f6"), {padded("a"), kEnd}},
      {utf16(u"a\r\n\x1a") + "x", {padded("a"), kEnd}},
      {utf16(std::u16string(u"a") + u'\0' + u"b\n"), {padded(std::string("a\0b", 3)), kEnd}},
      {utf16(u"\u00ffin\r\n"), {kNotText}},
      // A character that cannot be read ends the first read, wherever it stands in an answers file.
      {utf16(u"in.ucn\r\n1\r\nJ\u00f6rg.ucn\r\n"), {kNotText}},
      {utf16(u"in\r\n\U0001F600\r\n"), {kNotText}},
      {utf16(u"in\r\n") + "x", {kNotText}},
      {utf16(u"in\r\n\u0100\r\n", true), {kNotText}},
      {"\xFF\xFE\xFF\xFE" + utf16(u"in").substr(2), {kNotText}},
      // Beyond the first 32 KiB of characters it ends the read that needs it.
      {utf16(long_line + u"\r\nb\r\n\u00e9\r\n"), {std::string(80, 'a'), padded("b"), kNotText}},
  };
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}, std::size_t{3}}) {
    for (const StartCase& c : cases) {
      FakeStreams streams;
      streams.input = c.input;
      streams.input_chunk = chunk;
      streams.console[0] = c.console;
      EXPECT_EQ(read_names(streams), c.names) << "input [" << c.input.substr(0, 40) << "] chunk "
                                              << chunk << (c.console ? " console" : "");
    }
  }
}

// Reads `count` name lines, as read_names() does, ending early at a report.
std::vector<std::string> read_some_names(FakeStreams& streams, std::size_t count) {
  Console console(streams);
  ConsoleOutput output(console);
  ConsoleInput input(console, output);
  std::vector<std::string> names;
  try {
    while (names.size() < count) {
      NameField field = input.read_name_line(kStatement);
      names.emplace_back(field.begin(), field.end());
    }
  } catch (const Failure& f) {
    EXPECT_TRUE(f.message == kEndfile || f.message == kNotAscii) << f.message;
    names.push_back(f.message == kEndfile ? kEnd : kNotText);
  }
  return names;
}

// The look-ahead into UTF-16 input takes what has arrived and waits for nothing more: answers
// whose writer keeps the pipe open are read without a read past them, and a character that
// cannot be read beyond what had arrived ends the read that needs it, not the first.
TEST(NameLine, Utf16LookAheadTakesWhatHasArrivedAndWaitsForNothingMore) {
  struct Case {
    const char* what;
    std::string input;
    std::size_t arrived;
    bool ends;
    std::vector<std::string> names;
    int waits;  // reads that wait for bytes still to come
  };
  const std::string first = utf16(u"in\r\n");
  const std::vector<Case> cases = {
      {"LE, pipe kept open",
       utf16(u"in.ucn\r\nout.ucn\r\n"),
       std::string::npos,
       false,
       {padded("in.ucn"), padded("out.ucn")},
       0},
      {"BE, pipe kept open",
       utf16(u"in.ucn\r\nout.ucn\r\n", true),
       std::string::npos,
       false,
       {padded("in.ucn"), padded("out.ucn")},
       0},
      {"half a mark arrived", utf16(u"in\r\nout\r\n"), 1, false, {padded("in"), padded("out")}, 1},
      {"not ASCII after what arrived",
       utf16(u"in\r\nJ\u00f6rg\r\n"),
       first.size(),
       true,
       {padded("in"), kNotText},
       1},
      {"not ASCII within what arrived",
       utf16(u"in\r\nJ\u00f6rg\r\n"),
       first.size() + 4,
       true,
       {kNotText},
       0},
  };
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}, std::size_t{3}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      FakeStreams streams;
      streams.input = c.input;
      streams.input_chunk = chunk;
      streams.arrived = c.arrived;
      streams.input_ends = c.ends;
      EXPECT_EQ(read_some_names(streams, 2), c.names);
      EXPECT_EQ(streams.reads_that_waited, c.waits);
    }
  }
}

// Reads three integers, as the grid's answer is read.
std::vector<std::int32_t> read_three_integers(ConsoleInput& input, int statement) {
  std::int32_t a = 0, b = 0, c = 0;
  std::int32_t* const targets[] = {&a, &b, &c};
  input.read_integers(targets, statement);
  return {a, b, c};
}

// The rest of a line after the numbers that a free-form read takes is passed over up to a Ctrl-Z
// from a file, which ends the data there: the next read meets the end, not the line after it.
TEST(ConsoleInput, CtrlZInTheRestOfANumbersLineEndsTheData) {
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
    FakeStreams streams;
    streams.input =
        "3 2 1 layers\x1a"
        "cd\nef\n";
    streams.input_chunk = chunk;
    Console console(streams);
    ConsoleOutput output(console);
    ConsoleInput input(console, output);
    EXPECT_EQ(read_three_integers(input, kStatement), std::vector<std::int32_t>({3, 2, 1}));
    try {
      const NameField field = input.read_name_line(kStatement);
      ADD_FAILURE() << "read after the Ctrl-Z: " << std::string(field.begin(), field.end());
    } catch (const Failure& f) {
      EXPECT_EQ(f.message, kEndfile) << "chunk " << chunk;
    }
  }
}

TEST(ConsoleInput, FailedReadIsASevereReportWithoutExtraLines) {
  FakeStreams streams;
  streams.input = "3 4\n";
  streams.input_error = EIO;
  Console console(streams);
  ConsoleOutput output(console);
  ConsoleInput input(console, output);
  std::int32_t a = 0, b = 0, c = 0;
  std::int32_t* const targets[] = {&a, &b, &c};
  try {
    input.read_integers(targets, 62);
    FAIL() << "the read returned";
  } catch (const Failure& f) {
    EXPECT_EQ(f.message,
              "An I/O error was detected in read (input/output error, errno=5, unit= 5).");
    EXPECT_EQ(f.severity, Severity::kSevere);
    EXPECT_EQ(f.statement, 62);
    EXPECT_TRUE(f.extra_lines.empty());
  }
  EXPECT_EQ(a, 3);  // what the read had stored stays
  EXPECT_EQ(b, 4);
}

TEST(ConsoleInput, EveryReadStartsOnTheLineAfterTheLastOneUsed) {
  FakeStreams streams;
  streams.input = "in.ucn\n\n  2, junk\nout.ucn\n3 4\n\n\t2 9 9\nrest\n";
  Console console(streams);
  ConsoleOutput output(console);
  ConsoleInput input(console, output);
  EXPECT_EQ(padded("in.ucn"), std::string(input.read_name_line(27).data(), 80));
  std::int32_t style = 0;
  std::int32_t* const style_target[] = {&style};
  input.read_integers(style_target, 34);
  EXPECT_EQ(style, 2);
  EXPECT_EQ(padded("out.ucn"), std::string(input.read_name_line(55).data(), 80));
  std::int32_t grid[3] = {0, 0, 0};
  std::int32_t* const grid_targets[] = {&grid[0], &grid[1], &grid[2]};
  input.read_integers(grid_targets, 62);
  EXPECT_EQ(std::vector<std::int32_t>(grid, grid + 3), (std::vector<std::int32_t>{3, 4, 2}));
  EXPECT_EQ(padded("rest"), std::string(input.read_name_line(27).data(), 80));
}

TEST(ConsoleInput, PendingLineEndIsWrittenBeforeAReadOnlyWhenBothAreConsoles) {
  struct Case {
    bool input_console, output_console, line_end_written;
  };
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                        Case{false, false, false}}) {
    FakeStreams streams;
    streams.input = "answer\n";
    streams.console[0] = c.input_console;
    streams.console[1] = c.output_console;
    Console console(streams);
    ConsoleOutput output(console);
    ConsoleInput input(console, output);
    output.print({" Prompt: "}, 24);
    input.read_name_line(27);
    EXPECT_EQ(output.line_end_pending(), !c.line_end_written)
        << c.input_console << c.output_console;
    EXPECT_EQ(streams.output().ends_with("Prompt: \r\n"), c.line_end_written)
        << c.input_console << c.output_console;
  }
}

}  // namespace
}  // namespace finalcon
