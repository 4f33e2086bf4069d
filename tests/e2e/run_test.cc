// Whole runs of the real program on concentration files: the output file, the failure reports
// of the file layer with their statements, and the exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

std::string traceback(int statement) { return traceback_at(statement); }

ProgramResult run_with(const TempDir& dir, const std::string& input_name, int style,
                       const std::string& output_name, const std::string& grid) {
  return run_program(file_dialogue(dir.path(), input_name, style, output_name, grid));
}

HeaderFields layer_header(std::int32_t layer, std::int32_t columns = 3, std::int32_t rows = 2) {
  HeaderFields h;
  h.columns = columns;
  h.rows = rows;
  h.layer = layer;
  return h;
}

TEST(Run, HeaderWithoutValuesEndsWithEndfileAtStatement88) {
  TempDir dir;
  write_file(dir.file("in.ucn"),
             pair(1, layer_header(1), 1) + framed(header_payload(layer_header(2))));
  write_file(dir.file("out.ucn"), "old");
  ProgramResult r = run_with(dir, "in.ucn", 1, "out.ucn", "3 2 2");
  EXPECT_EQ(r.exit_status, 12);
  EXPECT_EQ(r.error,
            "An endfile record was detected in a READ statement (unit=10).\r\n" + traceback(88));
  EXPECT_EQ(read_file(dir.file("out.ucn")), "old");
}

TEST(Run, ReadOnlyOutputIsRefusedAtTheFirstWrite) {
  TempDir dir;
  write_file(dir.file("in.ucn"), pair(1, layer_header(1), 1));
  write_file(dir.file("out.ucn"), "old content");
  chmod(dir.file("out.ucn").c_str(), 0444);
  ProgramResult r = run_with(dir, "in.ucn", 1, "out.ucn", "3 2 1");
  EXPECT_EQ(r.exit_status, 12);
  EXPECT_EQ(r.error, "Permission denied (unit=11).\r\n" + traceback(95));
  EXPECT_EQ(read_file(dir.file("out.ucn")), "old content");
}

TEST(Run, FullDeviceAsRawOutput) {
  // A small write-out stays in the buffer until the end of the run: reported without traceback.
  // A large one fills the buffer while the values are written: reported at statement 96.
  struct Case {
    std::int32_t columns;
    std::string report;
  };
  const std::string full =
      kDiskFull.text + " (WriteFile, errno=" + std::to_string(kDiskFull.code) + ", unit=11).\r\n";
  for (const Case& c : {Case{3, full}, Case{3000, full + traceback(96)}}) {
    TempDir dir;
    write_file(dir.file("in.ucn"), pair(2, layer_header(1, c.columns, 2), 1));
    ProgramResult r = run_with(dir, "in.ucn", 2, "/dev/full", std::to_string(c.columns) + " 2 1");
    EXPECT_EQ(r.exit_status, 12) << c.columns;
    EXPECT_EQ(r.error, c.report) << c.columns;
  }
}

// A directory is refused at the unit's first transfer: for the input the first header read, for
// the output the first write. An existing output file keeps every byte.
TEST(Run, DirectoryAsEitherUnitIsAnErrorAtItsFirstTransfer) {
  TempDir dir;
  mkdir(dir.file("d").c_str(), 0755);
  write_file(dir.file("in.ucn"), pair(1, layer_header(1), 1));
  write_file(dir.file("out.ucn"), "the restart file of an earlier run");
  ProgramResult as_input = run_with(dir, "d", 1, "out.ucn", "3 2 1");
  EXPECT_EQ(as_input.exit_status, 8);
  EXPECT_EQ(as_input.error,
            "An I/O statement cannot be executed for a directory (unit=10).\r\n" + traceback(76));
  EXPECT_EQ(read_file(dir.file("out.ucn")), "the restart file of an earlier run");
  ProgramResult as_output = run_with(dir, "in.ucn", 1, "d", "3 2 1");
  EXPECT_EQ(as_output.exit_status, 8);
  EXPECT_EQ(as_output.error,
            "An I/O statement cannot be executed for a directory (unit=11).\r\n" + traceback(95));
}

}  // namespace
}  // namespace finalcon
