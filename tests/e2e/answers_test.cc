// Console answers through the real program: a malformed answer ends the run at once with its
// report and the exit status of its severity, answers from a file, a pipe and a console are read
// alike except for Ctrl-Z, and answers files in the encodings that editors and shells write.

#include <gtest/gtest.h>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using testing::InputFrom;
using testing::kProgramOnWindows;
using testing::ProgramResult;
using testing::ProgramRun;
using testing::TempDir;

const std::string kStylePrompt = "Specify style of the unformatted file;";
const std::string kInvalidStyle = "Invalid file style specified.";

std::string traceback_at(int statement) {
  return " Error occurs at or near line " + std::to_string(statement) + " of main    \r\n";
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// One layer of `columns` x `rows` in `style`: an input for the answers that reach the grid size.
std::string one_layer(int style, std::int32_t columns, std::int32_t rows) {
  return testing::pair(style, testing::saved_header(1, 1, columns, rows), 7);
}

ProgramRun answers_run(const TempDir& dir, const std::string& answers,
                       InputFrom from = InputFrom::kFile,
                       const std::string& input_file = "in.ucn") {
  ProgramRun run;
  run.directory = dir.path();
  run.input = answers;
  run.input_from = from;
  run.input_file = input_file;
  run.output_file = "out.ucn";
  return run;
}

ProgramResult answer(const TempDir& dir, const std::string& answers,
                     InputFrom from = InputFrom::kFile, const std::string& input_file = "in.ucn") {
  return run_program(answers_run(dir, answers, from, input_file));
}

TEST(Answers, WorkedExampleGivesItsFourReportLinesThenTheTraceback) {
  TempDir dir;
  ProgramResult r = answer(dir, "in.ucn\n12x\n1\nout.ucn\n1 1 1\n");
  EXPECT_EQ(r.exit_status, 4);
  EXPECT_EQ(r.error,
            "Invalid decimal character x was detected (unit= 5).\r\n"
            "(the relative position causing an error in a record = 2 )\r\n"
            "12x\r\n"
            "  ?\r\n" +
                traceback_at(34));
  EXPECT_TRUE(dir.entries().empty());  // the run ended before the input file was opened
}

TEST(Answers, MalformedAnswerEndsTheRunWithTheStatusOfItsSeverity) {
  struct Case {
    std::string answers;
    int status;
    std::string message;
    int statement;
  };
  const std::string tail = "\n1\nout.ucn\n1 1 1\n";  // never read
  const std::vector<Case> cases = {
      {"in.ucn\n2X" + tail, 4, "Invalid decimal character x was detected (unit= 5).", 34},
      {"in.ucn\n\"1\"" + tail, 4,
       "A LIST-DIRECTED input data item for a non-character list item is a character constant "
       "(unit= 5).",
       34},
      {"in.ucn\n(1,2)" + tail, 8,
       "An invalid complex constant was detected in LIST-DIRECTED or NAMELIST input data (unit= "
       "5).",
       34},
      {"in.ucn\n-2*1" + tail, 8,
       "The invalid REPEAT count was detected in LIST-DIRECTED or NAMELIST input data (unit= 5).",
       34},
      {"in.ucn\n2147483648" + tail, 8,
       "Integer(kind=1), integer(kind=2) or integer(kind=4) number (2147483648)is out of range "
       "(unit= 5).",
       34},
      {"in.ucn\n1\nout.ucn\n3 4 y\n", 4, "Invalid decimal character y was detected (unit= 5).", 62},
      {"in.ucn\n1\nout.ucn\n3 4\n", 12,
       "An endfile record was detected in a READ statement (unit= 5).", 62},
  };
  for (const Case& c : cases) {
    TempDir dir;
    testing::write_file(dir.file("in.ucn"), one_layer(1, 3, 4));
    ProgramResult r = answer(dir, c.answers);
    EXPECT_EQ(r.exit_status, c.status) << c.answers;
    EXPECT_TRUE(r.error.starts_with(c.message + "\r\n")) << r.error;
    EXPECT_TRUE(r.error.ends_with(traceback_at(c.statement))) << r.error;
    EXPECT_EQ(occurrences(r.output, kStylePrompt), 1u) << c.answers;
    EXPECT_EQ(occurrences(r.output, kInvalidStyle), 0u) << c.answers;
  }
}

TEST(Answers, FileAndPipeAndConsoleAreReadAlike) {
  struct Case {
    std::string answers;
    std::string input_file;  // the name the first answer gives
    std::string input;       // what that file holds
  };
  const std::vector<Case> cases = {
      // The grid 0 0 1 (two null values): a raw layer of no values, whose read still needs a
      // byte after the header, here a stray one that the next header read ends the scan at.
      {"  in.ucn\r\n\r\n\t2 junk\r\nout.ucn\r\n2*,\r\n\r\n 1 9\r\n", "  in.ucn",
       one_layer(2, 0, 0) + "\x05"},
      {"in.ucn\r\n, 2\r\n1*2\r\nout.ucn\r\n3*1\r\n", "in.ucn", one_layer(2, 1, 1)},
      {"in.ucn\r\n1\r\nout.ucn\r\n2 2\r\n  (3)\r\n", "in.ucn", one_layer(1, 2, 2)},
      {"in.ucn\r\n12x\r\n", "in.ucn", one_layer(1, 2, 2)},
  };
  for (const Case& c : cases) {
    const std::string& answers = c.answers;
    TempDir from_file;
    testing::write_file(from_file.file(c.input_file), c.input);
    const ProgramResult expected = answer(from_file, answers, InputFrom::kFile, c.input_file);
    for (InputFrom from : {InputFrom::kPipe, InputFrom::kConsole}) {
      // Typed at Wine's console, Enter is CR alone (a line feed would be one more line).
      const bool typed_on_windows = from == InputFrom::kConsole && kProgramOnWindows;
      TempDir dir;
      testing::write_file(dir.file(c.input_file), c.input);
      ProgramResult r = answer(dir, typed_on_windows ? replace_all(answers, "\r\n", "\r") : answers,
                               from, c.input_file);
      EXPECT_EQ(r.exit_status, expected.exit_status) << answers;
      EXPECT_EQ(r.output, expected.output) << answers;
      EXPECT_EQ(r.error, expected.error) << answers;
      EXPECT_EQ(dir.entries(), from_file.entries()) << answers;
    }
  }
}

// The first typed line holds a Ctrl-Z: from a file or a pipe the data ends there, on a console
// only that typed line does, and a Ctrl-Z typed at the start of a line ends the input.
TEST(Answers, CtrlZEndsTheDataFromAFileButOnlyTheTypedLineOnAConsole) {
  const std::string answers = "in\x1aignored\r\n.ucn\r\n2\r\nout.ucn\r\n\x1a\r\n1 1 1\r\n";
  for (InputFrom from : {InputFrom::kFile, InputFrom::kPipe}) {
    TempDir dir;
    ProgramResult r = answer(dir, answers, from);
    EXPECT_EQ(r.exit_status, 12);
    EXPECT_EQ(r.error, "An endfile record was detected in a READ statement (unit= 5).\r\n" +
                           traceback_at(34));
    EXPECT_TRUE(dir.entries().empty());
  }
  // Typed at Wine's console, Enter is CR alone (see below).
  std::string typed = answers;
  if (kProgramOnWindows) typed = replace_all(typed, "\r\n", "\r");
  TempDir dir;
  testing::write_file(dir.file("in.ucn"), one_layer(2, 1, 1));
  ProgramResult r = answer(dir, typed, InputFrom::kConsole);
  EXPECT_EQ(r.exit_status, 12);
  EXPECT_EQ(r.error,
            "An endfile record was detected in a READ statement (unit= 5).\r\n" + traceback_at(62));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.ucn"}) << "a failed run makes no output";
}

// Names with letters outside ASCII, typed at a console, name their files. The terminal sends
// UTF-8; on Windows the console holds characters, which it would hand a byte read in its input
// code page (OEM 437 or 850, as `chcp` sets it), and which the program reads as characters. Under
// Wine the console's code page is set by `chcp` in a cmd that then starts the program; chcp's
// answer comes before the program's output.
TEST(Answers, NamesTypedAtAConsoleNameTheirFilesWhateverItsCodePage) {
  const std::string input_name = "Mod\xC3\xA8le \xC3\x98st \xE6\xB0\xB4.ucn";  // è, Ø, a CJK letter
  const std::string output_name = "r\xC3\xA9sultat.ucn";
  const std::string input = one_layer(1, 3, 2);
  // Wine's console takes the Enter key as a terminal sends it, CR alone (a line feed would be a
  // second, empty line); the terminal of a POSIX console passes CR LF on as it comes.
  const std::string enter = kProgramOnWindows ? "\r" : "\r\n";
  const std::string answers =
      input_name + enter + "1" + enter + output_name + enter + "3 2 1" + enter;
  TempDir expected_dir;
  testing::write_file(expected_dir.file("in.ucn"), input);
  const ProgramResult expected =
      answer(expected_dir, "in.ucn\n1\nout.ucn\n3 2 1\n", InputFrom::kFile);
  ASSERT_EQ(expected.exit_status, 0) << expected.error;
  const std::string restart = testing::read_file(expected_dir.file("out.ucn"));

  std::vector<std::string> code_pages = {""};  // the console as it comes
  if (kProgramOnWindows) code_pages.insert(code_pages.end(), {"437", "850"});
  for (const std::string& code_page : code_pages) {
    SCOPED_TRACE(code_page.empty() ? "the console as it comes" : "code page " + code_page);
    TempDir dir;
    testing::write_file(dir.file(input_name), input);
    ProgramRun run;
    run.directory = dir.path();
    run.input = answers;
    run.input_from = InputFrom::kConsole;
    run.input_file = input_name;
    run.output_file = output_name;
    if (!code_page.empty()) testing::run_in_cmd(run, "chcp " + code_page + " & ");
    const ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, 0) << r.error;
    EXPECT_EQ(r.error, "");
    if (!code_page.empty()) {
      EXPECT_TRUE(r.output.starts_with("Active code page: " + code_page + "\r\n")) << r.output;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{input_name, output_name}));
    EXPECT_EQ(testing::read_file(dir.file(output_name)), restart);
    EXPECT_EQ(testing::read_file(dir.file(input_name)), input);
  }
}

// A name pasted from Explorer's "Copy as path" comes in double quotes: on Windows, where no name
// holds a quote, they are taken off (from a file and typed alike); elsewhere a quote is part of
// the name, and the quoted name names the file whose name has the quotes.
TEST(Answers, ANameInDoubleQuotesIsTheNameInsideOnWindowsOnly) {
  const std::string input = one_layer(1, 3, 2);
  TempDir expected_dir;
  testing::write_file(expected_dir.file("in.ucn"), input);
  ASSERT_EQ(answer(expected_dir, "in.ucn\n1\nout.ucn\n3 2 1\n").exit_status, 0);
  const std::string restart = testing::read_file(expected_dir.file("out.ucn"));

  for (InputFrom from : {InputFrom::kFile, InputFrom::kConsole}) {
    SCOPED_TRACE(from == InputFrom::kFile ? "from a file" : "typed");
    const std::string enter = from == InputFrom::kConsole && kProgramOnWindows ? "\r" : "\r\n";
    TempDir dir;
    testing::write_file(dir.file("in.ucn"), input);
    // As "Copy as path" gives it: the whole path (Wine's drive Z: is the root).
    std::string folder = dir.path();
    if (kProgramOnWindows) {
      folder = "Z:" + replace_all(folder, "/", "\\");
    }
    const std::string separator = kProgramOnWindows ? "\\" : "/";
    const std::string input_answer = "\"" + folder + separator + "in.ucn\"";
    ProgramRun run;
    run.directory = dir.path();
    run.input_from = from;
    run.input = input_answer + enter + "1" + enter + "\"out.ucn\"" + enter + "3 2 1" + enter;
    if (kProgramOnWindows) {
      run.input_file = "in.ucn";
      run.output_file = "out.ucn";
      const ProgramResult r = run_program(run);
      EXPECT_EQ(r.exit_status, 0) << r.error;
      EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.ucn", "out.ucn"}));
      EXPECT_EQ(testing::read_file(dir.file("out.ucn")), restart);
      continue;
    }
    run.input_file = input_answer;
    const ProgramResult missing = run_program(run);
    EXPECT_EQ(missing.exit_status, 12);
    EXPECT_TRUE(
        missing.error.starts_with("No such file or directory (open, errno=2, unit=10).\r\n"))
        << missing.error;
    // The quotes belong to the names: the file named with them is read, the one named with
    // them is written.
    TempDir quoted;
    testing::write_file(quoted.file("\"in.ucn\""), input);
    run.directory = quoted.path();
    run.input = "\"in.ucn\"" + enter + "1" + enter + "\"out.ucn\"" + enter + "3 2 1" + enter;
    run.input_file = "\"in.ucn\"";
    run.output_file = "\"out.ucn\"";
    const ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, 0) << r.error;
    EXPECT_EQ(testing::read_file(quoted.file("\"out.ucn\"")), restart);
  }
}

// `text` (ASCII or Latin-1) in UTF-16 with its byte-order mark, as Windows PowerShell writes it.
std::string utf16(const std::string& text, bool big_endian = false) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

// A UTF-8 byte-order mark before the answers is skipped, and answers in UTF-16 are read as the
// text they hold, from a file or a pipe, also one that its writer keeps open until the run has
// ended; a UTF-16 character outside ASCII in answers that have all arrived ends the run at the
// first answer, before any file is made.
TEST(Answers, ByteOrderMarksAndUtf16AnswersFiles) {
  const std::string answers = "in.ucn\r\n1\r\nout.ucn\r\n3 2 1\r\n";
  const std::string input = testing::pair(1, testing::saved_header(1, 5, 3, 2), 77);
  auto run_with = [&](const TempDir& dir, const std::string& bytes, InputFrom from) {
    testing::write_file(dir.file("in.ucn"), input);
    return answer(dir, bytes, from);
  };
  TempDir plain_dir;
  const ProgramResult plain = run_with(plain_dir, answers, InputFrom::kFile);
  ASSERT_EQ(plain.exit_status, 0) << plain.error;
  const std::string restart = testing::read_file(plain_dir.file("out.ucn"));

  const std::string not_ascii =
      "A UTF-16 character that is not ASCII was detected in the answers; save them as ANSI or "
      "UTF-8 (unit= 5).\r\n" +
      traceback_at(27);
  struct Case {
    const char* what;
    std::string bytes;
    bool readable;
  };
  const std::vector<Case> cases = {
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + answers, true},
      {"UTF-16LE", utf16(answers), true},
      {"UTF-16BE", utf16(answers, true), true},
      {"UTF-16LE with a name outside ASCII", utf16("in.ucn\r\n1\r\nr\xE9sultat.ucn\r\n3 2 1\r\n"),
       false},
  };
  for (const Case& c : cases) {
    for (const char* source : {"a file", "a pipe", "a pipe kept open"}) {
      SCOPED_TRACE(std::string(c.what) + " from " + source);
      const bool open = std::string(source) == "a pipe kept open";
      TempDir dir;
      testing::write_file(dir.file("in.ucn"), input);
      ProgramRun run = answers_run(
          dir, c.bytes, std::string(source) == "a file" ? InputFrom::kFile : InputFrom::kPipe);
      // The answers are all there, in one write: the run must not wait for the pipe's end.
      run.keep_input_open = open;
      if (open) run.timeout_seconds = 30;
      const ProgramResult r = testing::run_program(run);
      EXPECT_EQ(r.signal, 0) << "the run did not end while the pipe was open";
      if (c.readable) {
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.output, plain.output);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(testing::read_file(dir.file("out.ucn")), restart);
      } else {
        EXPECT_EQ(r.exit_status, 12);
        EXPECT_EQ(r.error, not_ascii);
        EXPECT_EQ(occurrences(r.output, kStylePrompt), 0u);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.ucn"});
      }
      EXPECT_EQ(testing::read_file(dir.file("in.ucn")), input);
    }
  }
}

}  // namespace
}  // namespace finalcon
