// The output file as the real program leaves it: never the input file (a name of the input's
// file is refused at the output's open), put in place whole at the end of a run that nothing
// failed in, and left as it was by every run that fails after its open (bytes, permission bits,
// or its absence), with no temporary file left behind; outputs that are no regular files are
// written directly.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

const std::string kScreenToOutputPrompt =
    "Finalcon - extract final concentrations from a UCN file for a restart run.\r\n\r\n"
    "Enter name of unformatted concentration file (default is PLUV001.UCN): \r\n"
    "Specify style of the unformatted file;\r\n"
    "enter 1 for [VF/LF95-style Unformatted]; 2 for [True Binary]: \r\n"
    "Enter name of the output file (default is RESTART.UCN): \r\n";
const std::string kOldRestartFile = "the restart file of an earlier run";

HeaderFields layer(std::int32_t index, std::int32_t columns = 3, std::int32_t rows = 2) {
  HeaderFields h;
  h.columns = columns;
  h.rows = rows;
  h.layer = index;
  return h;
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The output name names the input's file: by the same name, another spelling, a hard or a
// symbolic link (and, on Windows, in other letters' case). The run ends at the output's open,
// before the grid question, with status 8; the input keeps every byte and nothing is made.
TEST(OutputFile, NameOfTheInputFileIsRefusedAtTheOutputsOpen) {
  std::vector<std::string> names = {"same.ucn", "./same.ucn", "sub/../same.ucn", "hard.ucn",
                                    "soft.ucn"};
  if (kProgramOnWindows) names.push_back("SAME.UCN");
  for (int style : {1, 2}) {
    for (const std::string& name : names) {
      const std::string which = name + ", style " + std::to_string(style);
      TempDir dir;
      const std::string input = pair(style, layer(1), 10) + pair(style, layer(2), 20);
      write_file(dir.file("same.ucn"), input);
      std::filesystem::create_directory(dir.file("sub"));
      ASSERT_EQ(link(dir.file("same.ucn").c_str(), dir.file("hard.ucn").c_str()), 0);
      ASSERT_EQ(symlink("same.ucn", dir.file("soft.ucn").c_str()), 0);
      ProgramRun run = file_dialogue(dir.path(), "same.ucn", style, name, "3 2 2");
      run.output_file.clear();  // the run may write no file at all
      const ProgramResult r = run_program(run);
      EXPECT_EQ(r.exit_status, 8) << which;
      EXPECT_EQ(r.output, kScreenToOutputPrompt) << which;
      EXPECT_EQ(r.error,
                "The output file is the input file; give the restart file a name of its own "
                "(unit=11).\r\n" +
                    traceback_at(57))
          << which;
      EXPECT_TRUE(read_file(dir.file("same.ucn")) == input) << which;
      EXPECT_EQ(dir.entries(),
                (std::vector<std::string>{"hard.ucn", "same.ucn", "soft.ucn", "sub"}))
          << which;
    }
  }
}

// Each run that fails after the output's open, with and without an output file before: an
// existing output keeps every byte and its permission bits, a missing one is not made, and no
// temporary file is left. The same answers on a good input make the restart file.
TEST(OutputFile, FailedRunLeavesTheOutputAsItWas) {
  struct Case {
    const char* name;
    int style;
    std::string input;
    std::string grid;
    int status;
  };
  const std::string framed_header = framed(header_payload(layer(1)));
  const std::vector<Case> cases = {
      {"values record missing, record-framed", 1, pair(1, layer(2), 1) + framed_header, "3 2 2",
       12},
      {"values record missing, raw", 2, pair(2, layer(2), 1) + header_payload(layer(1)), "3 2 2",
       12},
      {"values record short", 1, framed_header + framed(values_payload(5, 1)), "3 2 1", 8},
      {"raw values record cut", 2, pair(2, layer(1), 1).substr(0, 60), "3 2 1", 12},
      {"wrong grid: the inconsistency message, record-framed", 1, pair(1, layer(1), 1), "4 2 1", 8},
      {"wrong grid: the inconsistency message, raw", 2, pair(2, layer(1), 1), "3 3 1", 8},
      {"layer beyond the layers answered", 1, pair(1, layer(3), 1), "3 2 2", 8},
      {"grid that cannot be held: the memory message", 1, pair(1, layer(1), 1), "100000 100000 100",
       12},
  };
  for (const Case& c : cases) {
    for (bool existed : {true, false}) {
      const std::string which = std::string(c.name) + (existed ? ", output before" : "");
      TempDir dir;
      write_file(dir.file("in.ucn"), c.input);
      if (existed) {
        write_file(dir.file("out.ucn"), kOldRestartFile);
        if (!kProgramOnWindows) chmod(dir.file("out.ucn").c_str(), 0604);
      }
      const ProgramResult r =
          run_program(file_dialogue(dir.path(), "in.ucn", c.style, "out.ucn", c.grid));
      EXPECT_EQ(r.exit_status, c.status) << which;
      EXPECT_EQ(read_file_or_none(dir.file("out.ucn")), existed ? kOldRestartFile : kNoFile)
          << which;
      if (existed && !kProgramOnWindows) {
        EXPECT_EQ(mode_of(dir.file("out.ucn")), 0604u) << which;
      }
      EXPECT_EQ(dir.entries().size(), existed ? 2u : 1u) << which << ": a temporary file left";
    }
  }
}

// A run that nothing failed in puts the restart file in the output's place: over an older,
// longer file (which keeps its permission bits), through a symbolic link (which keeps naming the
// file it named, in another folder), and under a name of 80 characters, the most an answer
// holds. Nothing else is left in either folder.
TEST(OutputFile, RestartFileTakesTheOutputsPlaceWhole) {
  for (int style : {1, 2}) {
    const std::string input = pair(style, layer(2), 20) + pair(style, layer(1), 10);
    const std::string restart = pair(style, layer(1), 10) + pair(style, layer(2), 20);
    {
      TempDir dir;
      write_file(dir.file("in.ucn"), input);
      write_file(dir.file("out.ucn"), std::string(5000, 'o'));
      if (!kProgramOnWindows) chmod(dir.file("out.ucn").c_str(), 0640);
      const ProgramResult r =
          run_program(file_dialogue(dir.path(), "in.ucn", style, "out.ucn", "3 2 2"));
      EXPECT_EQ(r.exit_status, 0) << r.error;
      EXPECT_TRUE(read_file(dir.file("out.ucn")) == restart) << style;
      if (!kProgramOnWindows) {
        EXPECT_EQ(mode_of(dir.file("out.ucn")), 0640u);
      }
      EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.ucn", "out.ucn"}));
    }
    {
      TempDir dir;
      const std::string name = std::string(76, 'r') + ".ucn";
      write_file(dir.file("in.ucn"), input);
      const ProgramResult r =
          run_program(file_dialogue(dir.path(), "in.ucn", style, name, "3 2 2"));
      EXPECT_EQ(r.exit_status, 0) << r.error;
      EXPECT_TRUE(read_file_or_none(dir.file(name)) == restart) << style;
      EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.ucn", name}));
    }
  }
}

TEST(OutputFile, SymbolicLinkKeepsNamingTheFileItNamed) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(
      "Wine shows a POSIX symbolic link as the file it names, so the Windows program replaces "
      "the link itself; Windows' own links need a privilege that Wine does not model");
  for (int style : {1, 2}) {
    const std::string input = pair(style, layer(1), 10);
    TempDir dir;
    std::filesystem::create_directory(dir.file("runs"));
    write_file(dir.file("in.ucn"), input);
    write_file(dir.file("runs/restart.ucn"), kOldRestartFile);
    chmod(dir.file("runs/restart.ucn").c_str(), 0604);
    ASSERT_EQ(symlink("runs/restart.ucn", dir.file("out.ucn").c_str()), 0);
    ProgramRun run = file_dialogue(dir.path(), "in.ucn", style, "out.ucn", "3 2 1");
    run.check_directory = false;  // the file written lies in a folder below
    const ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, 0) << r.error;
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("out.ucn")), "runs/restart.ucn");
    EXPECT_TRUE(read_file(dir.file("runs/restart.ucn")) == input) << style;
    EXPECT_EQ(mode_of(dir.file("runs/restart.ucn")), 0604u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.ucn", "out.ucn", "runs"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("runs")), {}), 1);
  }
}

// The null device and a FIFO are no regular files: written directly, with no temporary file.
TEST(OutputFile, NullDeviceAndFifoAreWrittenDirectly) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoFifoOnWindows);
  const std::string input = pair(2, layer(1), 10);
  for (int style : {1, 2}) {
    TempDir dir;
    write_file(dir.file("in.ucn"), pair(style, layer(1), 10));
    const ProgramResult r =
        run_program(file_dialogue(dir.path(), "in.ucn", style, "/dev/null", "3 2 1"));
    EXPECT_EQ(r.exit_status, 0) << r.error;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.ucn"});
  }
  TempDir dir;
  write_file(dir.file("in.ucn"), input);
  ASSERT_EQ(mkfifo(dir.file("out.ucn").c_str(), 0644), 0);
  std::string received;
  std::thread reader([&] { received = read_file(dir.file("out.ucn")); });
  ProgramRun run = file_dialogue(dir.path(), "in.ucn", 2, "out.ucn", "3 2 1");
  run.check_directory = false;  // a FIFO has no bytes to compare
  const ProgramResult r = run_program(run);
  reader.join();
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_TRUE(received == input);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.ucn", "out.ucn"}));
}

}  // namespace
}  // namespace finalcon
