// The read-ahead of short fills: windows its helpers read hold exactly what a read there gives,
// a failed helper read leaves the window to the scan, and fills off the spacing are never served.

#include "scan/read_ahead.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "support/forwarding_disk.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

// The process's file system, with the offsets read from other threads recorded and one offset
// failing there.
class WatchedDisk final : public ForwardingDisk {
 public:
  std::int64_t failing_offset = -1;
  // A helper's read there waits until release() (at most ten seconds).
  std::int64_t held_offset = -1;

  PlatformResult read_at(Handle h, void* data, std::size_t size, std::int64_t offset) override {
    const bool helper = std::this_thread::get_id() != owner_;
    if (helper && offset == held_offset) {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
    }
    PlatformResult got =
        offset == failing_offset ? PlatformResult{0, EIO} : real_.read_at(h, data, size, offset);
    if (helper) {
      std::lock_guard<std::mutex> lock(mutex_);
      helper_reads_.insert(offset);
      changed_.notify_all();
    }
    return got;
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Helpers read through this disk's read_at(), so that the test sees their offsets.
  std::unique_ptr<PositionedReader> parallel_reader(Handle h) override {
    struct Reader final : PositionedReader {
      Reader(WatchedDisk& disk, Handle handle) : disk(disk), handle(handle) {}
      PlatformResult read_at(void* data, std::size_t size, std::int64_t offset) override {
        return disk.read_at(handle, data, size, offset);
      }
      WatchedDisk& disk;
      const Handle handle;
    };
    return std::make_unique<Reader>(*this, h);
  }

  bool helper_read(std::int64_t offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    return helper_reads_.count(offset) > 0;
  }

  // Waits until helpers have read at every `step` from `first` to `last`, and a moment more for
  // them to hand the last windows over; false after ten seconds.
  bool wait_for_helper_reads(std::int64_t first, std::int64_t last, std::int64_t step) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::int64_t next = first;  // every offset before this one has been read
    bool done = changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      while (next <= last && helper_reads_.count(next) > 0) next += step;
      return next > last;
    });
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done;
  }

 private:
  const std::thread::id owner_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::int64_t> helper_reads_;
  bool released_ = false;
};

struct OpenFile {
  explicit OpenFile(Disk& disk, const std::string& bytes) : disk(disk) {
    write_file(dir.file("in.ucn"), bytes);
    handle = static_cast<Handle>(disk.open(dir.file("in.ucn"), Access::kReadOnly).value);
    reader = disk.parallel_reader(handle);
  }
  ~OpenFile() { disk.close(handle); }
  Disk& disk;
  TempDir dir;
  Handle handle = kNoHandle;
  std::unique_ptr<PositionedReader> reader;
};

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

constexpr std::size_t kWindow = 64;
constexpr std::int64_t kSpacing = 1000;

TEST(ReadAhead, WindowsHoldWhatAReadGivesUpToTheShortLastOne) {
  WatchedDisk disk;
  const std::string bytes = pattern(200 * kSpacing + 30);  // the last window holds 30 bytes
  OpenFile file(disk, bytes);
  ReadAhead ahead(*file.reader, static_cast<std::int64_t>(bytes.size()), {kWindow, 2, 0, 1});
  unsigned char window[kWindow];
  PlatformResult got;
  EXPECT_FALSE(ahead.take(5, window, got));  // the first two fills give the spacing
  EXPECT_FALSE(ahead.take(5 + kSpacing, window, got));
  const std::int64_t last = 5 + 200 * kSpacing;
  ASSERT_TRUE(disk.wait_for_helper_reads(5 + 2 * kSpacing, last, kSpacing));
  for (std::int64_t offset = 5 + 2 * kSpacing; offset <= last; offset += kSpacing) {
    ASSERT_TRUE(ahead.take(offset, window, got)) << offset;
    EXPECT_EQ(got.error, 0);
    const std::size_t expected = offset == last ? 30 - 5 : kWindow;
    ASSERT_EQ(got.value, static_cast<std::int64_t>(expected)) << offset;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(window), expected),
              bytes.substr(static_cast<std::size_t>(offset), expected))
        << offset;
  }
}

TEST(ReadAhead, FailedHelperReadsAndFillsOffTheSpacingAreLeftToTheScan) {
  WatchedDisk disk;
  const std::string bytes = pattern(50 * kSpacing);
  disk.failing_offset = 10 * kSpacing;
  OpenFile file(disk, bytes);
  ReadAhead ahead(*file.reader, static_cast<std::int64_t>(bytes.size()), {kWindow, 3, 0, 1});
  unsigned char window[kWindow];
  PlatformResult got;
  ASSERT_FALSE(ahead.take(0, window, got));
  ASSERT_FALSE(ahead.take(kSpacing, window, got));
  ASSERT_TRUE(disk.wait_for_helper_reads(2 * kSpacing, 49 * kSpacing, kSpacing));
  EXPECT_TRUE(ahead.take(2 * kSpacing, window, got));
  EXPECT_FALSE(ahead.take(3 * kSpacing + 1, window, got)) << "off the spacing";
  EXPECT_TRUE(ahead.take(4 * kSpacing, window, got));
  EXPECT_FALSE(ahead.take(10 * kSpacing, window, got)) << "the helper's read failed";
  EXPECT_TRUE(ahead.take(11 * kSpacing, window, got));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(window), kWindow),
            bytes.substr(11 * kSpacing, kWindow));
}

TEST(ReadAhead, HelpersARingAheadWaitUntilTheScanHasTakenItsWindows) {
  WatchedDisk disk;
  constexpr std::int64_t kSpacing = 128;
  constexpr auto kRing = static_cast<std::int64_t>(kReadAheadWindows);
  const std::int64_t windows = 2 * kRing + 500;
  const std::string bytes = pattern(static_cast<std::size_t>((windows + 2) * kSpacing));
  OpenFile file(disk, bytes);
  ReadAhead ahead(*file.reader, static_cast<std::int64_t>(bytes.size()), {kWindow, 3, 0, 1});
  unsigned char window[kWindow];
  PlatformResult got;
  ASSERT_FALSE(ahead.take(0, window, got));
  ASSERT_FALSE(ahead.take(kSpacing, window, got));  // window j lies at (j + 1) * kSpacing
  auto take_all = [&](std::int64_t from, std::int64_t to) {
    for (std::int64_t j = from; j <= to; ++j) {
      const std::int64_t offset = (j + 1) * kSpacing;
      ASSERT_TRUE(ahead.take(offset, window, got)) << j;
      ASSERT_EQ(std::string(reinterpret_cast<char*>(window), kWindow),
                bytes.substr(static_cast<std::size_t>(offset), kWindow))
          << j;
    }
  };
  // Each time the helpers read a ring's worth and wait; taking those windows lets them go on.
  for (std::int64_t from = 1; from <= windows; from += kRing) {
    const std::int64_t to = from + kRing - 1 < windows ? from + kRing - 1 : windows;
    ASSERT_TRUE(disk.wait_for_helper_reads((from + 1) * kSpacing, (to + 1) * kSpacing, kSpacing));
    if (to < windows) {
      EXPECT_FALSE(disk.helper_read((to + 2) * kSpacing)) << "beyond the ring";
    }
    take_all(from, to);
  }
}

// A window's place in the ring holds, until a helper reads the window into it, the window a ring
// before: a fill there is left to the scan, never served with that window's bytes. One helper reads
// the windows in turn and is held at window kRing, so that window kRing + 1's place still holds
// window 1 when the scan, having passed window kRing, asks for it.
TEST(ReadAhead, AWindowIsServedOnlyByItsOwnIndexNotByTheOneARingBefore) {
  WatchedDisk disk;
  constexpr std::int64_t kSpacing = 128;
  constexpr auto kRing = static_cast<std::int64_t>(kReadAheadWindows);
  const std::string bytes = pattern(static_cast<std::size_t>((kRing + 10) * kSpacing));
  disk.held_offset = (kRing + 1) * kSpacing;  // window j lies at (j + 1) * kSpacing
  OpenFile file(disk, bytes);
  ReadAhead ahead(*file.reader, static_cast<std::int64_t>(bytes.size()), {kWindow, 1, 0, 1});
  unsigned char window[kWindow];
  PlatformResult got;
  ASSERT_FALSE(ahead.take(0, window, got));
  ASSERT_FALSE(ahead.take(kSpacing, window, got));
  ASSERT_TRUE(disk.wait_for_helper_reads(2 * kSpacing, kRing * kSpacing, kSpacing));
  for (std::int64_t j = 1; j < kRing; ++j) {
    ASSERT_TRUE(ahead.take((j + 1) * kSpacing, window, got)) << j;
  }
  EXPECT_FALSE(ahead.take((kRing + 2) * kSpacing, window, got))
      << "window " << kRing + 1 << " served with the bytes of window 1";
  disk.release();
}

TEST(ReadAhead, NoHelpersWhenTooFewWindowsLieAhead) {
  WatchedDisk disk;
  const std::string bytes = pattern(20 * kSpacing);
  OpenFile file(disk, bytes);
  ReadAhead ahead(*file.reader, static_cast<std::int64_t>(bytes.size()), {kWindow, 2, 100, 1});
  unsigned char window[kWindow];
  PlatformResult got;
  ahead.take(0, window, got);
  ahead.take(kSpacing, window, got);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (std::int64_t j = 2; j < 20; ++j) EXPECT_FALSE(ahead.take(j * kSpacing, window, got)) << j;
}

}  // namespace
}  // namespace finalcon
