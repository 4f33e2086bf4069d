// Large writes move straight from the caller's storage, yet every outcome is that of writes that
// pass through the buffer: the record whose write fails, the message, whether the failure waits
// for the end-of-run flush, and the bytes that reach the file. Shown by writing the same records
// both ways onto a file that refuses its bytes past a limit, for limits at and around every
// buffer boundary. And the writes that pass the buffer on: a record-framed record starts in a new
// buffer when fewer than 12 bytes of it are free.

#include "files/buffered_file.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <vector>

#include "files/records.h"
#include "report/units.h"
#include "support/forwarding_disk.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

// The process's file system with a limit on the bytes a file may receive: a write that reaches it
// moves what fits and then fails, as under a file-size limit.
class LimitedDisk final : public ForwardingDisk {
 public:
  explicit LimitedDisk(std::int64_t limit) : limit_(limit) {}

  PlatformResult write(Handle h, std::span<const ConstBytes> runs) override {
    std::vector<ConstBytes> fitting;
    std::int64_t room = limit_ - written_;
    bool cut = false;
    for (const ConstBytes& run : runs) {
      const auto size = static_cast<std::int64_t>(run.size);
      if (size > room) {
        fitting.push_back({run.data, static_cast<std::size_t>(room > 0 ? room : 0)});
        cut = true;
        break;
      }
      fitting.push_back(run);
      room -= size;
    }
    PlatformResult wrote = real_.write(h, fitting);
    written_ += wrote.value;
    if (cut && wrote.error == 0) wrote.error = EFBIG;
    return wrote;
  }

 private:
  const std::int64_t limit_;
  std::int64_t written_ = 0;
};

struct Written {
  std::size_t records_written = 0;  // before the failing one
  std::string failure;              // of the failing record, if any
  std::vector<std::string> finishing;
  std::string bytes;
  bool operator==(const Written&) const = default;
};

Written write_records(LargeWrites large_writes, Style style, std::int64_t limit,
                      const std::vector<std::size_t>& record_sizes) {
  TempDir dir;
  const std::string path = dir.file("out.ucn");
  write_file(path, "");
  LimitedDisk disk(limit);
  BufferedFile file(disk, unit::kOutputFile, large_writes);
  EXPECT_TRUE(
      file.attach(static_cast<Handle>(disk.open(path, Access::kReadWrite).value), true).ok());
  Written w;
  std::string payload(40000, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 13 + i / 97);
  for (std::size_t size : record_sizes) {
    const ConstBytes items[] = {{payload.data(), size}};
    Outcome outcome = write_record_to(file, style, items);
    if (!outcome.ok()) {
      w.failure = outcome.message;
      break;
    }
    ++w.records_written;
  }
  file.finish(true, [&](const Failure& f) { w.finishing.push_back(f.message); });
  w.bytes = read_file(path);
  return w;
}

TEST(BufferedFile, LargeWritesFailWhereWritesThroughTheBufferFail) {
  // Headers and values of a 50 x 50, a 4080 x 1 and a 2048 x 1 layer, and a run of one byte less
  // than the buffer.
  const std::vector<std::size_t> records = {44, 10000, 44, 16320, 44, 8192, 44, 8191, 44, 10000};
  std::size_t total = 0;
  for (std::size_t size : records) total += size + 8;
  for (Style style : {Style::kRecordFramed, Style::kRaw}) {
    for (std::int64_t boundary = 0; boundary <= static_cast<std::int64_t>(total) + 8192;
         boundary += 8192) {
      for (std::int64_t limit : {boundary - 1, boundary, boundary + 1, boundary + 100}) {
        if (limit < 0) continue;
        const Written through = write_records(LargeWrites::kThroughBuffer, style, limit, records);
        const Written direct = write_records(LargeWrites::kDirect, style, limit, records);
        EXPECT_EQ(direct.records_written, through.records_written) << limit;
        EXPECT_EQ(direct.failure, through.failure) << limit;
        EXPECT_EQ(direct.finishing, through.finishing) << limit;
        EXPECT_EQ(direct.bytes, through.bytes) << limit;
      }
    }
  }
}

// The process's file system, with the size of every write call recorded.
class WatchedWrites final : public ForwardingDisk {
 public:
  std::vector<std::int64_t> sizes;

  PlatformResult write(Handle h, std::span<const ConstBytes> runs) override {
    PlatformResult wrote = real_.write(h, runs);
    sizes.push_back(wrote.value);
    return wrote;
  }
};

TEST(BufferedFile, RecordFramedRecordStartsInANewBufferWhenFewerThan12BytesAreFree) {
  // A first record leaves `free` bytes of the buffer; then a header record of 52 bytes.
  for (std::int64_t free : {4, 11, 12, 13}) {
    TempDir dir;
    const std::string path = dir.file("out.ucn");
    write_file(path, "");
    WatchedWrites disk;
    BufferedFile file(disk, unit::kOutputFile);
    ASSERT_TRUE(
        file.attach(static_cast<Handle>(disk.open(path, Access::kReadWrite).value), true).ok());
    const std::string first(static_cast<std::size_t>(8192 - 8 - free), 'f'), header(44, 'h');
    for (const std::string* payload : {&first, &header}) {
      const ConstBytes items[] = {{payload->data(), payload->size()}};
      ASSERT_TRUE(write_record_to(file, Style::kRecordFramed, items).ok());
    }
    file.finish(true, [](const Failure& f) { ADD_FAILURE() << f.message; });
    const std::vector<std::int64_t> expected = free < 12
                                                   ? std::vector<std::int64_t>{8192 - free, 52}
                                                   : std::vector<std::int64_t>{8192, 52 - free};
    EXPECT_EQ(disk.sizes, expected) << free << " bytes free";
    EXPECT_EQ(read_file(path).size(), 8192u + 52u - static_cast<std::size_t>(free));
  }
}

}  // namespace
}  // namespace finalcon
