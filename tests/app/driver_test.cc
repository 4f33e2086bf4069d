#include <gtest/gtest.h>

#include "app/run.h"
#include "files/disk.h"
#include "support/fake_streams.h"
#include "support/forwarding_disk.h"
#include "support/platform_texts.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using testing::FakeStreams;
using testing::TempDir;

TEST(Driver, FailedInputOpenShowsNoOutputNamePrompt) {
  TempDir dir;
  FakeStreams streams;
  streams.input = dir.file("missing/in.ucn") + "\n1\nout.ucn\n1 1 1\n";
  EXPECT_EQ(run(streams, process_disk()), 12);
  EXPECT_EQ(streams.output().find("Enter name of the output file"), std::string::npos);
  EXPECT_EQ(streams.error(),
            "No such file or directory (open, errno=2, unit=10).\r\n"
            " Error occurs at or near line 50 of main    \r\n");
}

TEST(Driver, InvalidOutputNameShowsNoGridSizePrompt) {
  TempDir dir;
  testing::write_file(dir.file("in.ucn"), "");
  FakeStreams streams;
  streams.input = dir.file("in.ucn") + "\n2\n" + dir.file("a//b") + "\n1 1 1\n";
  EXPECT_EQ(run(streams, process_disk()), 8);
  EXPECT_EQ(streams.output().find("Enter number of columns"), std::string::npos);
  EXPECT_EQ(streams.error(),
            "The value of the FILE specifier in an OPEN statement is invalid (unit=11).\r\n"
            " Error occurs at or near line 57 of main    \r\n");
}

// The process's file system with every close of a file opened for transfer failing.
class FailingCloseDisk final : public testing::ForwardingDisk {
 public:
  int close(Handle h) override {
    real_.close(h);
    return testing::kIoError.code;
  }
};

// The two messages that stop the extraction end the run with their status and no report; a
// failure while the files are finished afterwards is reported and the higher status wins.
TEST(Driver, StoppedExtractionEndsWithItsStatusUnlessALaterFailureIsHigher) {
  const std::string close_failed =
      testing::kIoError.text + " (CloseHandle, errno=" + std::to_string(testing::kIoError.code) +
      ", unit=10).\r\n";
  struct Case {
    std::string name;
    std::string grid;
    bool failing_close;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {"inconsistency", "4 2 1", false, 8, ""},
      {"inconsistency, then the input's close fails", "4 2 1", true, 12, close_failed},
      {"memory shortage", "1000000 1000000 1000", false, 12, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    testing::write_file(dir.file("in.ucn"), testing::pair(1, testing::HeaderFields{}, 7));
    FakeStreams streams;
    streams.input = dir.file("in.ucn") + "\n1\n" + dir.file("out.ucn") + "\n" + c.grid + "\n";
    FailingCloseDisk failing;
    EXPECT_EQ(run(streams, c.failing_close ? static_cast<Disk&>(failing) : process_disk()),
              c.status)
        << c.name;
    EXPECT_EQ(streams.error(), c.error) << c.name;
    EXPECT_EQ(testing::read_file(dir.file("out.ucn")), "") << c.name;
  }
}

}  // namespace
}  // namespace finalcon
