#include <gtest/gtest.h>

#include "app/run.h"
#include "files/disk.h"
#include "support/fake_streams.h"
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
  FakeStreams streams;
  streams.input = dir.file("in.ucn") + "\n2\n" + dir.file("a//b") + "\n1 1 1\n";
  EXPECT_EQ(run(streams, process_disk()), 8);
  EXPECT_EQ(streams.output().find("Enter number of columns"), std::string::npos);
  EXPECT_EQ(streams.error(),
            "The value of the FILE specifier in an OPEN statement is invalid (unit=11).\r\n"
            " Error occurs at or near line 57 of main    \r\n");
}

}  // namespace
}  // namespace finalcon
