// Runs of the real program that make no restart file, and must say so with a failure status while
// every file stays as it was: an input name that names no file (reported at the input's open,
// nothing created, the output question not asked), an input without one complete layer header
// (reported at the first header read), and the two messages that stop the extraction (the
// inconsistency message, status 8; the memory-shortage message, status 12), on a console and
// redirected. Each case checks standard output, standard error, the exit status and every file
// of the run's directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

const std::string kTitle =
    "Finalcon - extract final concentrations from a UCN file for a restart run.";
const std::string kInputPrompt =
    "Enter name of unformatted concentration file (default is PLUV001.UCN): ";
const std::string kStylePrompt =
    "Specify style of the unformatted file;\r\n"
    "enter 1 for [VF/LF95-style Unformatted]; 2 for [True Binary]: ";
const std::string kOutputPrompt = "Enter name of the output file (default is RESTART.UCN): ";
const std::string kGridPrompt = "Enter number of columns, rows and layers: ";
const std::string kInconsistencyFirst =
    "Error: either style of unformatted file or number of columns, rows, layers";
const std::string kInconsistencySecond = "       has been specified incorrectly.";
const std::string kInconsistency = kInconsistencyFirst + "\r\n" + kInconsistencySecond;
const std::string kMemoryShortage = "STOP.  NOT ENOUGH MEMORY";
const std::string kOldRestartFile = "the restart file of an earlier run";

// Every entry of a directory with a file's bytes ("<dir>" for a directory).
using Files = std::map<std::string, std::string>;

Files files_in(const TempDir& dir) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    files[entry.path().filename().string()] =
        entry.is_directory() ? "<dir>" : read_file(entry.path().string());
  }
  return files;
}

void hold(const TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) write_file(dir.file(name), bytes);
}

// Standard output of answers from a file up to the prompt `last`, each line ended.
std::string screen_up_to(const std::string& last) {
  std::string shown = kTitle + "\r\n\r\n" + kInputPrompt + "\r\n" + kStylePrompt + "\r\n";
  if (last == kInputPrompt) return shown;  // the style prompt is the last one shown
  return shown + kOutputPrompt + "\r\n" + kGridPrompt + "\r\n";
}

// A name that names no file ends the run at the input's open, before the output question: the
// platform failure line of the open, status 12. Nothing is created, and the restart file of an
// earlier run keeps every byte.
TEST(NoRestartFile, InputNameThatNamesNoFileIsReportedAtItsOpen) {
  struct Case {
    std::string name;
    std::string answer;      // the input name answered
    std::string taken_name;  // the name the program looks for: the answer without its blanks
    Files files;
  };
  const std::string model = pair(1, saved_header(1, 1, 3, 2), 7);
  const std::string long_name = std::string(80, 'm') + ".ucn";
  std::vector<Case> cases = {
      {"a typo",
       "modle.ucn",
       "modle.ucn",
       {{"model.ucn", model}, {"RESTART.UCN", kOldRestartFile}}},
      {"the default name", "", "PLUV001.UCN", {{"RESTART.UCN", kOldRestartFile}}},
      {"a name of 80 characters, blanks after it",
       long_name.substr(0, 80) + "      ",
       long_name.substr(0, 80),
       {{long_name, model}, {"RESTART.UCN", kOldRestartFile}}},
  };
  // Windows takes names whatever the case of their letters.
  if (!kProgramOnWindows) {
    cases.push_back({"letters that differ in case",
                     "MODEL.UCN",
                     "MODEL.UCN",
                     {{"model.ucn", model}, {"RESTART.UCN", kOldRestartFile}}});
  }
  const std::string report =
      "No such file or directory (open, errno=2, unit=10).\r\n" + traceback_at(50);
  for (const Case& c : cases) {
    TempDir dir;
    hold(dir, c.files);
    ProgramRun run = file_dialogue(dir.path(), c.answer, 1, "", "3 2 1");
    run.input_file = c.taken_name;
    run.output_file = "RESTART.UCN";
    ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, 12) << c.name;
    EXPECT_EQ(r.output, screen_up_to(kInputPrompt)) << c.name;
    EXPECT_EQ(r.error, report) << c.name;
    EXPECT_EQ(files_in(dir), c.files) << c.name;
  }
}

// An input without one complete layer header holds nothing to restart from: the first header
// read ends the run with the report that a values read gives for the same condition, at statement
// 76, for any layer count, and nothing is written: an output that did not exist is still missing,
// an existing one keeps its bytes. After one complete pair a failed header read ends the scan quietly, as it
// always has, and the header fields that it completed are carried into the restart file, which
// the run then reports: the layer's array is not of the saved time that its header now says.
TEST(NoRestartFile, InputWithoutOneCompleteHeaderIsReportedAtTheFirstHeaderRead) {
  const HeaderFields first = saved_header(1, 1, 3, 2);
  const std::string header = header_payload(first);
  const std::string end_of_file =
      "An endfile record was detected in a READ statement (unit=10).\r\n" + traceback_at(76);
  const std::string end_of_record = "End of record was detected (unit=10).\r\n" + traceback_at(76);
  // One pair, then the next header record cut after its three integers: those are carried.
  const HeaderFields next = saved_header(2, 2, 3, 2);
  const std::string pair_then_cut = pair(1, first, 7) + framed(header_payload(next)).substr(0, 16);
  HeaderFields carried = first;
  carried.int1 = next.int1;
  carried.int2 = next.int2;
  carried.int3 = next.int3;
  struct Case {
    std::string name;
    int style;
    std::string input;
    std::string grid;
    bool old_output;  // the output file exists before the run
    int status;
    std::string report;
    std::string output_after;  // the output when the run wrote one
  };
  const std::vector<Case> cases = {
      {"empty, record-framed", 1, "", "3 2 2", true, 12, end_of_file, ""},
      {"empty, raw", 2, "", "3 2 2", true, 12, end_of_file, ""},
      {"empty, no output before", 1, "", "3 2 2", false, 12, end_of_file, ""},
      {"empty, no layers", 1, "", "3 2 0", true, 12, end_of_file, ""},
      {"cut inside the first header, record-framed", 1, framed(header).substr(0, 4 + 20), "3 2 2",
       true, 12, end_of_file, ""},
      {"cut inside the first header, raw", 2, header.substr(0, 20), "3 2 2", true, 12, end_of_file,
       ""},
      {"first header record of 40 bytes", 1, framed(header.substr(0, 40)) + pair(1, first, 7),
       "3 2 1", true, 8, end_of_record, ""},
      {"one pair, then a header cut short", 1, pair_then_cut, "3 2 1", true, 4,
       "Warning: layer 1 holds the array of time 2.0000002 (step 101, period 201, transport step "
       "1), "
       "not that of time 2.0000002 (step 102, period 202, transport step 2) that the restart "
       "file's "
       "headers give.\r\n",
       framed(header_payload(carried)) + framed(values_payload(6, 7))},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Files before = {{"in.ucn", c.input}};
    if (c.old_output) before["out.ucn"] = kOldRestartFile;
    hold(dir, before);
    ProgramResult r = run_program(file_dialogue(dir.path(), "in.ucn", c.style, "out.ucn", c.grid));
    EXPECT_EQ(r.exit_status, c.status) << c.name;
    EXPECT_EQ(r.output, screen_up_to(kGridPrompt)) << c.name;
    EXPECT_EQ(r.error, c.report) << c.name;
    Files after = before;
    if (!c.output_after.empty()) after["out.ucn"] = c.output_after;
    EXPECT_EQ(files_in(dir), after) << c.name;
  }
}

// The inconsistency message and the memory-shortage message stay on standard output as they
// were, the last line ended at the end of the run, and the run ends with status 8 (the answers do
// not fit the file) or 12 (the grid cannot be held), with nothing on standard error. The restart
// file of an earlier run keeps every byte. On a console the lines are laid out as the console's
// other lines are.
TEST(NoRestartFile, MessagesThatStopTheExtractionEndWithAFailureStatus) {
  const std::string input = pair(1, saved_header(1, 1, 3, 2), 7);
  struct Case {
    std::string name;
    std::string grid;
    int status;
    std::string redirected;  // the message's bytes after the grid prompt, redirected
    std::string console;     // the same on a console
  };
  const Case cases[] = {
      {"inconsistency", "4 2 1", 8, "\r\n" + kInconsistency + "\r\n",
       "\r\n\r" + kInconsistencyFirst + "\r\n\r" + kInconsistencySecond + "\r\n"},
      {"grid beyond the size limit", "1000000 1000000 1000", 12, kMemoryShortage + "\r\n",
       kMemoryShortage + "\r\n"},
  };
  for (const Case& c : cases) {
    for (OutputTo to : {OutputTo::kFile, OutputTo::kConsole}) {
      if (to == OutputTo::kConsole && kProgramOnWindows) continue;  // skipped below
      TempDir dir;
      const Files before = {{"in.ucn", input}, {"out.ucn", kOldRestartFile}};
      hold(dir, before);
      ProgramRun run = file_dialogue(dir.path(), "in.ucn", 1, "out.ucn", c.grid);
      run.output_to = run.error_to = to;
      ProgramResult r = run_program(run);
      const std::string where = c.name + (to == OutputTo::kConsole ? ", console" : ", files");
      EXPECT_EQ(r.exit_status, c.status) << where;
      EXPECT_EQ(r.signal, 0) << where;
      if (to == OutputTo::kFile) {
        EXPECT_EQ(r.output, screen_up_to(kGridPrompt) + c.redirected) << where;
        EXPECT_EQ(r.error, "") << where;
      } else {
        // Standard error on the same console: nothing of it may show there.
        EXPECT_EQ(r.console, "\r" + kTitle + "\r\n\r\n" + kInputPrompt + "\r\n" +
                                 "Specify style of the unformatted file;\r\n\r" +
                                 "enter 1 for [VF/LF95-style Unformatted]; 2 for [True Binary]: " +
                                 "\r\n" + kOutputPrompt + "\r\n" + kGridPrompt + "\r\n" + c.console)
            << where;
      }
      EXPECT_EQ(files_in(dir), before) << where;
    }
  }
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoConsoleUnderWine);
}

}  // namespace
}  // namespace finalcon
