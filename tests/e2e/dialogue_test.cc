// The dialogue through the real program: what the screen and the streams show in every
// arrangement of files, pipes and consoles, and how a run ends when the answers run out.

#include <gtest/gtest.h>

#include "support/missing_streams.h"
#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using testing::InputFrom;
using testing::kNoConsoleUnderWine;
using testing::OutputTo;
using testing::ProgramResult;
using testing::ProgramRun;
using testing::TempDir;

// None of these texts holds a line end. The same record is framed differently on a console and in
// a file, so each test adds its own "\r" and "\n" around them.
const std::string kTitle =
    "Finalcon - extract final concentrations from a UCN file for a restart run.";
const std::string kInputPrompt =
    "Enter name of unformatted concentration file (default is PLUV001.UCN): ";
// The style question is two records. An invalid answer repeats both, and on a console the second
// opens with its own "\r".
const std::string kStyle1 = "Specify style of the unformatted file;";
const std::string kStyle2 = "enter 1 for [VF/LF95-style Unformatted]; 2 for [True Binary]: ";
const std::string kInvalidStyle = "Invalid file style specified. Enter 1 or 2 Only.";
const std::string kOutputPrompt = "Enter name of the output file (default is RESTART.UCN): ";
const std::string kGridPrompt = "Enter number of columns, rows and layers: ";
const std::string kEndfile = "An endfile record was detected in a READ statement (unit= 5).";

std::string traceback(int statement) {
  return " Error occurs at or near line " + std::to_string(statement) + " of main    \r\n";
}

// The input of a complete run: one layer of `columns` x `rows` in `style`, which the write-out
// gives back unchanged.
std::string one_layer(int style, std::int32_t columns, std::int32_t rows) {
  // Everything but style and shape is fixed, so a second call with the same arguments gives the
  // same bytes. Tests rely on this to build the expected output file without keeping the input.
  return testing::pair(style, testing::saved_header(1, 1, columns, rows), 7);
}

// A directory that holds the input file `name` (one layer of 3 x 2, record-framed, unless `bytes`
// says otherwise).
void hold_input(const TempDir& dir, const std::string& bytes = one_layer(1, 3, 2),
                const std::string& name = "in.ucn") {
  testing::write_file(dir.file(name), bytes);
}

// Runs the dialogue in `dir`; the answers name the files in.ucn and out.ucn unless `input_file`
// and `output_file` say otherwise.
ProgramResult run_in(const TempDir& dir, const std::string& answers,
                     InputFrom in = InputFrom::kFile, OutputTo out = OutputTo::kFile,
                     OutputTo err = OutputTo::kFile, const std::string& input_file = "in.ucn",
                     const std::string& output_file = "out.ucn") {
  // The two file names only fill the run's description and do not change the answers. A test whose
  // answers select other files, such as the blank ones for the defaults, has to pass those names
  // as well.
  ProgramRun run;
  run.directory = dir.path();
  run.input_file = input_file;
  run.output_file = output_file;
  run.input = answers;
  run.input_from = in;
  run.output_to = out;
  run.error_to = err;
  return run_program(run);
}

TEST(Dialogue, AnswersFromFileAndRedirectedOutputGiveThePlainMessageLines) {
  TempDir dir;
  hold_input(dir, one_layer(1, 3, 2), "PLUV001.UCN");
  // Four answers: a blank input name, style 1, a blank output name, then 3 columns, 2 rows and 1
  // layer. The style and the grid must agree with the file that hold_input wrote.
  ProgramResult r = run_in(dir, "\n1\n\n3 2 1\n", InputFrom::kFile, OutputTo::kFile,
                           OutputTo::kFile, "PLUV001.UCN", "RESTART.UCN");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, kTitle + "\r\n\r\n" + kInputPrompt + "\r\n" + kStyle1 + "\r\n" + kStyle2 +
                          "\r\n" + kOutputPrompt + "\r\n" + kGridPrompt + "\r\n");
  EXPECT_EQ(r.error, "");
  // Blank answers select both default names: the restart file is the input's one layer.
  EXPECT_EQ(testing::read_file(dir.file("RESTART.UCN")), one_layer(1, 3, 2));
}

TEST(Dialogue, ConsoleRunWritesTheInteractiveByteSequence) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoConsoleUnderWine);
  TempDir dir;
  hold_input(dir, one_layer(2, 3, 2));
  // The answer 3 is out of range, so the style is asked again and the 2 that follows is taken.
  // Typed lines end in "\r\n", where answers from a file end in "\n".
  ProgramResult r = run_in(dir, "in.ucn\r\n3\r\n2\r\nout.ucn\r\n3 2 1\r\n", InputFrom::kConsole,
                           OutputTo::kConsole, OutputTo::kConsole);
  EXPECT_EQ(r.exit_status, 0);
  // The first record after each typed answer opens with a lone "\r". The style question repeated
  // after the refusal has none before its first line, because no answer was read between the two
  // records.
  EXPECT_EQ(r.console, "\r" + kTitle + "\r\n" + "\r\n" + kInputPrompt + "\r\n" +  //
                           "\r" + kStyle1 + "\r\n\r" + kStyle2 + "\r\n" +         //
                           "\r" + kInvalidStyle +                                 //
                           "\r\n" + kStyle1 + "\r\n\r" + kStyle2 + "\r\n" +       //
                           "\r" + kOutputPrompt + "\r\n" + "\r" + kGridPrompt + "\r\n");
}

TEST(Dialogue, AnswersFromFileWithOutputOnConsole) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoConsoleUnderWine);
  TempDir dir;
  hold_input(dir);
  ProgramResult r =
      run_in(dir, "in.ucn\n1\nout.ucn\n3 2 1\n", InputFrom::kFile, OutputTo::kConsole);
  EXPECT_EQ(r.exit_status, 0);
  // With answers from a file, the records after a read lose the leading "\r" seen in the typed
  // run. The title and the second style line keep theirs, as no read comes just before them.
  EXPECT_EQ(r.console, "\r" + kTitle + "\r\n\r\n" + kInputPrompt + "\r\n" + kStyle1 + "\r\n\r" +
                           kStyle2 + "\r\n" + kOutputPrompt + "\r\n" + kGridPrompt + "\r\n");
}

TEST(Dialogue, AnswersTypedWithOutputToFile) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoConsoleUnderWine);
  TempDir dir;
  hold_input(dir, one_layer(2, 3, 2));
  ProgramResult r = run_in(dir, "in.ucn\r\n2\r\nout.ucn\r\n3 2 1\r\n", InputFrom::kConsole);
  EXPECT_EQ(r.exit_status, 0);
  // The same bytes as when the answers come from a file: the plain form depends on where the
  // output goes, not on where the answers are typed.
  EXPECT_EQ(r.output, kTitle + "\r\n\r\n" + kInputPrompt + "\r\n" + kStyle1 + "\r\n" + kStyle2 +
                          "\r\n" + kOutputPrompt + "\r\n" + kGridPrompt + "\r\n");
}

TEST(Dialogue, ReportToFileWhileOutputIsOnConsoleComesBeforeThePendingLineEnd) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoConsoleUnderWine);
  TempDir dir;
  hold_input(dir);
  // Three answers leave the grid question open, so the read at statement 62 meets the end of the
  // input.
  ProgramResult r = run_in(dir, "in.ucn\n1\nout.ucn\n", InputFrom::kFile, OutputTo::kConsole);
  EXPECT_EQ(r.exit_status, 12);
  EXPECT_EQ(r.error, kEndfile + "\r\n" + traceback(62));
  // The prompt's line is still ended on the console, although the report itself went to the other
  // stream.
  EXPECT_TRUE(r.console.ends_with(kGridPrompt + "\r\n"));
}

TEST(Dialogue, ReportOnTheSameConsoleStartsOnANewLine) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoConsoleUnderWine);
  TempDir dir;
  hold_input(dir);
  ProgramResult r =
      run_in(dir, "in.ucn\n1\n", InputFrom::kFile, OutputTo::kConsole, OutputTo::kConsole);
  EXPECT_EQ(r.exit_status, 12);
  // Both streams share one console here, so the captured text shows their order: the prompt, its
  // line end, then the report. Without that line end the report would run on behind the question.
  EXPECT_TRUE(
      r.console.ends_with("\r\n" + kOutputPrompt + "\r\n" + kEndfile + "\r\n" + traceback(55)))
      << r.console;
}

TEST(Dialogue, EndOfInputAtEachQuestionEndsTheRunWithItsStatement) {
  struct Case {
    std::string answers;
    int statement;
  };
  // Each case stops one question later than the one before. In the last, "3 4" gives two of the
  // three numbers; the read goes on for the third, finds the end and reports statement 62, as it
  // does when the grid answer is missing altogether.
  for (const Case& c : {Case{"", 27}, Case{"in.ucn\n", 34}, Case{"in.ucn\n1\n", 55},
                        Case{"in.ucn\n1\nout.ucn\n3 4\n", 62}}) {
    for (InputFrom from : {InputFrom::kFile, InputFrom::kPipe}) {
      TempDir dir;
      hold_input(dir);
      ProgramResult r = run_in(dir, c.answers, from);
      EXPECT_EQ(r.exit_status, 12) << c.statement;
      EXPECT_EQ(r.error, kEndfile + "\r\n" + traceback(c.statement));
      // A failed run must still end the line of its last prompt in the redirected output.
      EXPECT_TRUE(r.output.ends_with("\r\n")) << c.statement;
    }
  }
}

TEST(Dialogue, NoStandardInputAtAllIsAnEmptyInput) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(testing::kClosedDescriptorsUnderWine);
  TempDir dir;
  // No input file is made, because the run ends at the first question, before it has a name to
  // open. The result is that of an empty answer file: statement 27.
  ProgramResult r = run_in(dir, "", InputFrom::kClosed);
  EXPECT_EQ(r.exit_status, 12);
  EXPECT_EQ(r.error, kEndfile + "\r\n" + traceback(27));
  EXPECT_EQ(r.output, kTitle + "\r\n\r\n" + kInputPrompt + "\r\n");
}

TEST(Dialogue, InvalidStyleAnswersRepeatBothPromptLines) {
  TempDir dir;
  hold_input(dir, one_layer(2, 1, 1));
  // 0 and 3 lie just outside the valid range on either side, and -1 adds a negative number. Three
  // refusals mean the style question appears four times in the expected output.
  ProgramResult r = run_in(dir, "in.ucn\n0\n3\n-1\n2\nout.ucn\n1 1 1\n");
  EXPECT_EQ(r.exit_status, 0);
  std::string style = kStyle1 + "\r\n" + kStyle2 + "\r\n";
  std::string invalid = kInvalidStyle + "\r\n";
  EXPECT_EQ(r.output, kTitle + "\r\n\r\n" + kInputPrompt + "\r\n" + style + invalid + style +
                          invalid + style + invalid + style + kOutputPrompt + "\r\n" + kGridPrompt +
                          "\r\n");
}

TEST(Dialogue, WriteToClosedPipeOrFullDeviceIsASevereReportForUnit6) {
  struct Case {
    OutputTo out;
    // The whole of standard error. The system's message and error number come from the platform's
    // texts, since they differ between systems.
    std::string report;
  };
  // Redirected output is passed on at the end of the run: no traceback line. The extraction has
  // run by then, but the run has failed: the output file is not made (its temporary file is
  // removed).
  const std::vector<Case> cases = {
      {OutputTo::kClosedPipe, "An I/O error was detected in flush (" + testing::kClosedPipe.inside +
                                  ", errno=" + std::to_string(testing::kClosedPipe.code) +
                                  ", unit= 6).\r\n"},
      {OutputTo::kDevice, "An I/O error was detected in flush (" + testing::kDiskFull.inside +
                              ", errno=" + std::to_string(testing::kDiskFull.code) +
                              ", unit= 6).\r\n"},
  };
  const std::string write_out = one_layer(1, 1, 1);
  for (const Case& c : cases) {
    TempDir dir;
    hold_input(dir, write_out);
    ProgramResult r = run_in(dir, "in.ucn\n1\nout.ucn\n1 1 1\n", InputFrom::kFile, c.out);
    EXPECT_EQ(r.exit_status, 12);
    // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process.
    // Signal 0 shows that the failure came back as a write error and was reported instead.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.error, c.report);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.ucn"});
  }
}

// Started with any of its standard streams closed, the program gives that stream the null device
// before it opens a file: no message lands in the input file or the output file
// (support/missing_streams.h).
TEST(Dialogue, ClosedStandardStreamsGetTheNullDeviceAndNoMessageReachesAFile) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(testing::kClosedDescriptorsUnderWine);
  // A newly opened file gets the lowest free descriptor. With standard output closed, the first
  // file opened could become descriptor 1 and receive the prompts, which is what the comparisons
  // of both files would reveal.
  for (const testing::MissingStreamsRun& c : testing::missing_streams_runs()) {
    TempDir dir;
    testing::write_file(dir.file("in.ucn"), c.input_file);
    // The output file exists beforehand with known bytes, so a run that should leave it alone can
    // be told from one that wrote to it.
    testing::write_file(dir.file("out.ucn"), testing::kOutputFileBefore);
    ProgramResult r = run_in(dir, testing::kMissingStreamsAnswers,
                             c.no_input ? InputFrom::kClosed : InputFrom::kFile,
                             c.no_output ? OutputTo::kClosed : OutputTo::kFile,
                             c.no_error ? OutputTo::kClosed : OutputTo::kFile);
    EXPECT_EQ(testing::read_file(dir.file("in.ucn")), c.input_file) << c.name;
    EXPECT_EQ(testing::read_file(dir.file("out.ucn")), c.output_file) << c.name;
    EXPECT_EQ(r.signal, 0) << c.name;
    EXPECT_EQ(r.exit_status, c.status) << c.name;
    // A closed stream leaves nothing to capture, so the expected text is empty whatever the table
    // lists for that run.
    EXPECT_EQ(r.output, c.no_output ? "" : c.output) << c.name;
    EXPECT_EQ(r.error, c.no_error ? "" : c.error) << c.name;
  }
}

}  // namespace
}  // namespace finalcon
