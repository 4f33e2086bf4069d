#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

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
using testing::read_file;
using testing::TempDir;
using testing::write_file;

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

// Standard input that throws where a test says, as an allocation that fails would.
class ThrowingStreams final : public FakeStreams {
 public:
  std::function<void()> on_read;
  PlatformResult read_input(char* data, std::size_t size) override {
    if (on_read) on_read();
    return FakeStreams::read_input(data, size);
  }
};

// The process's disk, but the n-th write (from 1) or the open for transfer throws instead.
class ThrowingDisk final : public testing::ForwardingDisk {
 public:
  std::function<void()> on_open;
  int throwing_write = 0;
  std::function<void()> on_write;
  PlatformResult open(const std::string& path, Access access,
                      IfMissing if_missing = IfMissing::kCreate) override {
    if (on_open) on_open();
    return ForwardingDisk::open(path, access, if_missing);
  }
  PlatformResult write(Handle h, std::span<const ConstBytes> runs) override {
    if (++writes_ == throwing_write) on_write();
    return ForwardingDisk::write(h, runs);
  }

 private:
  int writes_ = 0;
};

// An exception other than a Failure ends the run with its message line and the severe status,
// without a traceback line, and the ending still finishes both files: an existing output keeps
// its bytes, also when the write-out had begun (its temporary file is removed).
TEST(Run, ExceptionsThatNoCheckRaisesEndTheRunWithAReport) {
  const auto no_memory = [] { throw std::bad_alloc(); };
  const auto other = [] { throw std::runtime_error("anything"); };
  const std::string memory_line = "Not enough memory was available to go on with the run.\r\n";
  const std::string internal_line = "An internal failure of the program ended the run.\r\n";
  // 400 values per layer: the write-out of the 3 layers takes several writes of the buffer.
  const std::string input = testing::pair(2, testing::saved_header(1, 1, 40, 40), 5) +
                            testing::pair(2, testing::saved_header(3, 1, 40, 40), 6);
  const std::string old_output(40000, 'o');

  TempDir full_dir;
  write_file(full_dir.file("in.ucn"), input);
  FakeStreams full_streams;
  full_streams.input = full_dir.file("in.ucn") + "\n2\n" + full_dir.file("out.ucn") + "\n40 40 3\n";
  // Complete, layer 2 written as zeros.
  ASSERT_EQ(run(full_streams, process_disk()), 4) << full_streams.error();
  ASSERT_EQ(full_streams.error(),
            "Warning: layer 2 is not in the input file; it was written with zero values.\r\n");
  const std::string restart = read_file(full_dir.file("out.ucn"));
  ASSERT_LT(restart.size(), old_output.size());

  struct Case {
    const char* what;
    std::function<void(ThrowingStreams&, ThrowingDisk&)> set_up;
    std::string error;
    bool written;  // the write-out had begun
  };
  const std::vector<Case> cases = {
      {"no memory at the first answer read",
       [&](ThrowingStreams& s, ThrowingDisk&) { s.on_read = no_memory; }, memory_line, false},
      {"no memory at the input's first transfer",
       [&](ThrowingStreams&, ThrowingDisk& d) { d.on_open = no_memory; }, memory_line, false},
      {"no memory at the second write of the output",
       [&](ThrowingStreams&, ThrowingDisk& d) {
         d.throwing_write = 2;
         d.on_write = no_memory;
       },
       memory_line, true},
      {"another exception at the input's first transfer",
       [&](ThrowingStreams&, ThrowingDisk& d) { d.on_open = other; }, internal_line, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.file("in.ucn"), input);
    write_file(dir.file("out.ucn"), old_output);
    ThrowingStreams streams;
    streams.input = dir.file("in.ucn") + "\n2\n" + dir.file("out.ucn") + "\n40 40 3\n";
    ThrowingDisk disk;
    c.set_up(streams, disk);
    EXPECT_EQ(run(streams, disk), 12);
    EXPECT_EQ(streams.error(), c.error);
    EXPECT_EQ(read_file(dir.file("in.ucn")), input);
    EXPECT_EQ(read_file(dir.file("out.ucn")), old_output);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.ucn", "out.ucn"}))
        << (c.written ? "the temporary file is removed" : "");
  }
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
    EXPECT_FALSE(testing::file_exists(dir.file("out.ucn"))) << c.name << ": no output made";
  }
}

}  // namespace
}  // namespace finalcon
