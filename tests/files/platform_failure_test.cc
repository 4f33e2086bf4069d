// Platform calls that fail, injected through the file seam: each gives its platform failure line
// where the run meets it, and the ending goes on with the next unit. The same faults on a disk
// that hands out views and readers for helper threads, as the process's disk does, give the same
// lines wherever the fast paths meet them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "console/name_field.h"
#include "extract/extraction.h"
#include "extract/restart_files.h"
#include "files/layer_records.h"
#include "report/failure.h"
#include "report/statements.h"
#include "report/units.h"
#include "support/extraction_run.h"
#include "support/forwarding_disk.h"
#include "support/platform_texts.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

// The process's file system with chosen calls failing: the calls `from` to `to` (counted from 1
// per kind of call) fail with `error`.
struct Fault {
  int from, to, error;
};

// The page size: a view of a file with an unreadable byte ends at the page that holds it.
constexpr std::int64_t kPageBytes = 4096;

// Calls fail as `fail` says, counted on the thread that owns the units. Every read of the byte at
// `unreadable`, from any thread, fails with kIoError, as a read of a bad block does. With
// `hands_out`, the disk hands out the process's views and readers for helper threads, wrapped so
// that their reads of that byte fail too (they are not counted), and a view ends at the page that
// holds the byte: where a real view meets the page as lost, the walk over it takes nothing from
// there on and the reads of the plain scan meet the failure, as here.
class FaultyDisk final : public ForwardingDisk {
 public:
  std::map<std::string, Fault> fail;
  std::int64_t unreadable = -1;
  bool hands_out = false;

  int try_create(const std::string& path, const char*& failed_call) override {
    int real_error = real_.try_create(path, failed_call);
    if (int e = error("create")) {
      failed_call = "close";
      return e;
    }
    return real_error;
  }
  PlatformResult create_temporary(const std::string& path, std::string& temporary) override {
    if (int e = error("temporary")) return {0, e};
    return real_.create_temporary(path, temporary);
  }
  int replace(const std::string& temporary, const std::string& path) override {
    if (int e = error("replace")) return e;
    return real_.replace(temporary, path);
  }
  int remove(const std::string& path) override {
    if (int e = error("remove")) return e;
    return real_.remove(path);
  }
  PlatformResult open(const std::string& path, Access access, IfMissing if_missing) override {
    if (int e = error("open")) return {0, e};
    return real_.open(path, access, if_missing);
  }
  PlatformResult read(Handle h, void* data, std::size_t size) override {
    if (int e = error("read")) return {0, e};
    return real_.read(h, data, size);
  }
  PlatformResult read_at(Handle h, void* data, std::size_t size, std::int64_t offset) override {
    if (int e = error("read")) return {0, e};
    if (reads_unreadable(size, offset)) return {0, kIoError.code};
    return real_.read_at(h, data, size, offset);
  }
  std::unique_ptr<PositionedReader> parallel_reader(Handle h) override {
    if (!hands_out) return nullptr;
    std::unique_ptr<PositionedReader> reader = real_.parallel_reader(h);
    if (!reader) return reader;
    return std::make_unique<Reader>(*this, std::move(reader));
  }
  std::unique_ptr<MappedView> map(Handle h) override {
    if (!hands_out) return nullptr;
    std::unique_ptr<MappedView> view = real_.map(h);
    if (!view || unreadable < 0) return view;
    return std::make_unique<View>(std::move(view), unreadable / kPageBytes * kPageBytes);
  }
  PlatformResult write(Handle h, std::span<const ConstBytes> runs) override {
    if (int e = error("write")) return {0, e};
    return real_.write(h, runs);
  }
  PlatformResult length(Handle h) override {
    if (int e = error("length")) return {0, e};
    return real_.length(h);
  }
  int truncate(Handle h, std::int64_t length) override {
    if (int e = error("truncate")) return e;
    return real_.truncate(h, length);
  }
  int close(Handle h) override {
    int real_error = real_.close(h);
    if (int e = error("close")) return e;
    return real_error;
  }

 private:
  class Reader final : public PositionedReader {
   public:
    Reader(const FaultyDisk& disk, std::unique_ptr<PositionedReader> real)
        : disk_(disk), real_(std::move(real)) {}
    PlatformResult read_at(void* data, std::size_t size, std::int64_t offset) override {
      if (disk_.reads_unreadable(size, offset)) return {0, kIoError.code};
      return real_->read_at(data, size, offset);
    }

   private:
    const FaultyDisk& disk_;
    const std::unique_ptr<PositionedReader> real_;
  };

  class View final : public MappedView {
   public:
    View(std::unique_ptr<MappedView> real, std::int64_t end) : real_(std::move(real)), end_(end) {}
    const unsigned char* data() const override { return real_->data(); }
    std::int64_t size() const override { return std::min(real_->size(), end_); }
    bool pages_lost() const override { return real_->pages_lost(); }
    void release_below(std::int64_t offset) override { real_->release_below(offset); }

   private:
    const std::unique_ptr<MappedView> real_;
    const std::int64_t end_;
  };

  bool reads_unreadable(std::size_t size, std::int64_t offset) const {
    return unreadable >= offset && unreadable < offset + static_cast<std::int64_t>(size);
  }
  int error(const std::string& call) {
    auto it = fail.find(call);
    int n = ++calls_[call];
    if (it == fail.end() || n < it->second.from || n > it->second.to) return 0;
    return it->second.error;
  }
  std::map<std::string, int> calls_;
};

struct Ending {
  std::string end;                     // "written", or the failure's message and statement
  std::vector<std::string> finishing;  // reports while finishing
  std::string output;
  int temporaries = 0;  // temporary files left in the folder
};

// Runs the extraction of `input` with the faults; the output file holds `old_output` before, or
// is missing when that is empty.
Ending run_with_faults(FaultyDisk& disk, const std::string& input, const std::string& old_output,
                       GridSize grid, Style style = Style::kRecordFramed,
                       ScanMode mode = ScanMode::kAuto) {
  TempDir dir;
  write_file(dir.file("in.ucn"), input);
  if (!old_output.empty()) write_file(dir.file("out.ucn"), old_output);
  ExtractionRun run =
      run_extraction_on(disk, dir.file("in.ucn"), dir.file("out.ucn"), style, grid, mode);
  Ending r;
  r.end = run.end == "written" ? run.end : run.end + " @" + std::to_string(run.statement);
  r.finishing = run.finishing;
  r.output = file_exists(dir.file("out.ucn")) ? read_file(dir.file("out.ucn")) : "(none)";
  for (const std::string& name : dir.entries()) r.temporaries += name.starts_with(".fc-") ? 1 : 0;
  return r;
}

HeaderFields layer_of(std::int32_t columns, std::int32_t layer) {
  HeaderFields h;
  h.columns = columns;
  h.rows = 1;
  h.layer = layer;
  return h;
}

TEST(PlatformFailure, EachFailedCallGivesItsLineWhereTheRunMeetsIt) {
  const std::string small = pair(1, layer_of(6, 1), 1) + pair(1, layer_of(6, 2), 7);
  const std::string large = pair(1, layer_of(3000, 1), 1);  // larger than the buffer
  const std::string old(500, 'o');
  // "<text> (" and ", errno=<code>" of each error, as this platform's lines show them.
  const std::string io = kIoError.text + " (", io_code = ", errno=" + std::to_string(kIoError.code);
  const std::string runtime_io = kRuntimeIoError.text + " (",
                    runtime_io_code = ", errno=" + std::to_string(kRuntimeIoError.code);
  const std::string denied = kAccessDenied.text + " (",
                    denied_code = ", errno=" + std::to_string(kAccessDenied.code);
  const std::string full = kDiskFull.text + " (",
                    full_code = ", errno=" + std::to_string(kDiskFull.code);
  struct Case {
    const char* name;
    std::map<std::string, Fault> fail;
    std::string input, old_output;
    GridSize grid;
    std::string end;
    std::vector<std::string> finishing;
  };
  const Case cases[] = {
      {"closing the output file just created at the open",
       {{"create", {1, 1, kRuntimeIoError.code}}},
       small,
       "",
       {6, 1, 2},
       runtime_io + "close" + runtime_io_code + ", unit=11). @57",
       {}},
      {"the first header read",
       {{"read", {1, 1, kIoError.code}}},
       small,
       old,
       {6, 1, 2},
       io + "ReadFile" + io_code + ", unit=10). @76",
       {}},
      {"a values read",
       {{"read", {2, 2, kIoError.code}}},
       large,
       old,
       {3000, 1, 1},
       io + "ReadFile" + io_code + ", unit=10). @88",
       {}},
      {"every attempt to open the input for transfer",
       {{"open", {1, 3, kAccessDenied.code}}},
       small,
       old,
       {6, 1, 2},
       denied + "CreateFile" + denied_code + ", unit=10). @76",
       {}},
      {"every attempt to open the output for transfer",
       {{"open", {2, 4, kAccessDenied.code}}},
       small,
       old,
       {6, 1, 2},
       denied + "CreateFile" + denied_code + ", unit=11). @95",
       {}},
      {"passing on the buffer at the end",
       {{"write", {1, 1, kDiskFull.code}}},
       small,
       old,
       {6, 1, 2},
       "written",
       {full + "WriteFile" + full_code + ", unit=11)."}},
      // The input's length is asked when it is opened for transfer, and before and after the
      // final load; the output's when it is opened and when it is finished.
      {"the output's length when finishing",
       {{"length", {5, 5, kIoError.code}}},
       small,
       old,
       {6, 1, 2},
       "written",
       {io + "SetFilePointer" + io_code + ", unit=11)."}},
      {"the input's length after the scan: the file is read again, which needs none",
       {{"length", {2, 2, kIoError.code}}},
       small,
       old,
       {6, 1, 2},
       "written",
       {}},
      // Reads: the first fill, the fill at the end, the two final arrays, then their pairs again.
      {"reading a final pair again after the final load",
       {{"read", {5, 5, kIoError.code}}},
       small,
       old,
       {6, 1, 2},
       io + "ReadFile" + io_code + ", unit=10). @88",
       {}},
      {"creating the output's temporary file",
       {{"temporary", {1, 1, kAccessDenied.code}}},
       small,
       old,
       {6, 1, 2},
       denied + "CreateFile" + denied_code + ", unit=11). @95",
       {}},
      {"creating the temporary file of an output that did not exist",
       {{"temporary", {1, 1, kDiskFull.code}}},
       small,
       "",
       {6, 1, 2},
       full + "CreateFile" + full_code + ", unit=11). @95",
       {}},
      {"putting the temporary file in the output's place",
       {{"replace", {1, 1, kAccessDenied.code}}},
       small,
       old,
       {6, 1, 2},
       "written",
       {denied + "MoveFileEx" + denied_code + ", unit=11)."}},
      {"removing the temporary file after a failed flush",
       {{"write", {1, 1, kDiskFull.code}}, {"remove", {1, 1, kIoError.code}}},
       small,
       old,
       {6, 1, 2},
       "written",
       {full + "WriteFile" + full_code + ", unit=11).",
        io + "DeleteFile" + io_code + ", unit=11)."}},
      // Closed in turn: the existing output once it has been checked at its first write, the
      // input, the temporary file.
      {"closing the input; the output is still finished",
       {{"close", {2, 2, kIoError.code}}},
       small,
       old,
       {6, 1, 2},
       "written",
       {io + "CloseHandle" + io_code + ", unit=10)."}},
  };
  for (const Case& c : cases) {
    // On a disk that hands out views and readers too: the scan walks these small layers' pairs in
    // a view, and makes the same calls.
    for (bool hands_out : {false, true}) {
      const std::string which = std::string(c.name) + (hands_out ? ", views and readers" : "");
      FaultyDisk disk;
      disk.fail = c.fail;
      disk.hands_out = hands_out;
      Ending r = run_with_faults(disk, c.input, c.old_output, c.grid);
      EXPECT_EQ(r.end, c.end) << which;
      EXPECT_EQ(r.finishing, c.finishing) << which;
      if (c.end != "written" || !c.finishing.empty()) {
        EXPECT_EQ(r.output, c.old_output.empty() ? "(none)" : c.old_output)
            << which << ": a failed run leaves the output as it was";
      } else {
        EXPECT_EQ(r.output, c.input) << which << ": the restart file of the input";
      }
      // Only a removal that fails leaves the temporary file, and its line says so.
      EXPECT_EQ(r.temporaries, c.fail.contains("remove") ? 1 : 0) << which;
    }
  }
}

// A byte that no read can get (a bad block) fails the read that needs it wherever the scan meets
// it: the plain scan in the fill of the buffer's window that holds it, every skip-ahead scan in
// the same window, read by the scan itself, by the read-ahead or the early loads (whose failed
// reads the scan then makes itself), or where the walk over the view resumes reading. Each scan
// gives the plain scan's report, with the statement of the record whose read needs that window
// (76 for a header, 88 for a values record), and leaves the output file as it was.
TEST(PlatformFailure, UnreadableByteGivesOnEveryScanTheReportOfThePlainScan) {
  struct Shape {
    Style style;
    GridSize grid;
    int pairs;
  };
  struct Case {
    Shape shape;
    std::vector<std::int64_t> unreadable;
  };
  // Small layers: the byte lies in the second half of a window, so that the walk, its view
  // ending at the byte's page, resumes in that window and its read fails; the windows begin in
  // header records, in values records and right at a values record's leading length field
  // (148-byte framed pairs and 84-byte raw ones, at 8192). Large layers: in a header, and in the
  // last values record, the one array of them that the skip-ahead scans read.
  std::vector<std::int64_t> second_halves;
  for (std::int64_t window = 8192; window <= 6 * 8192; window += 8192)
    second_halves.push_back(window + 4096 + 12);
  // Pairs of 5000 x 1 layers: framed, a header record of 52 bytes and a values record of 20008.
  constexpr std::int64_t kFramedPair = 52 + 20008, kRawPair = 44 + 20000;
  const Case cases[] = {
      {{Style::kRecordFramed, {22, 1, 3}, 600}, second_halves},
      {{Style::kRaw, {10, 1, 3}, 900}, second_halves},
      {{Style::kRecordFramed, {5, 5, 2}, 600}, second_halves},
      {{Style::kRaw, {7, 3, 4}, 800}, second_halves},
      {{Style::kRecordFramed, {5000, 1, 2}, 20}, {12 * kFramedPair + 30, 20 * kFramedPair - 100}},
      {{Style::kRaw, {5000, 1, 2}, 20}, {12 * kRawPair + 30, 20 * kRawPair - 100}},
  };
  const ScanMode modes[] = {ScanMode::kSkipAhead, ScanMode::kSkipAheadHelped,
                            ScanMode::kSkipAheadMapped, ScanMode::kAuto};
  std::set<int> statements;
  for (const Case& c : cases) {
    const Shape& shape = c.shape;
    const int style = shape.style == Style::kRecordFramed ? 1 : 2;
    std::string input;
    for (int i = 0; i < shape.pairs; ++i) {
      const std::int32_t layer = 1 + i % shape.grid.layer_count;
      input += pair(style, saved_header(layer, i, shape.grid.column_count, shape.grid.row_count),
                    static_cast<std::uint32_t>(i * 100));
    }
    for (std::int64_t unreadable : c.unreadable) {
      ASSERT_LT(unreadable, static_cast<std::int64_t>(input.size()));
      FaultyDisk plain;
      plain.unreadable = unreadable;
      const Ending sequential = run_with_faults(plain, input, "old output", shape.grid, shape.style,
                                                ScanMode::kSequential);
      const std::size_t at = sequential.end.rfind(" @");
      ASSERT_EQ(sequential.end.substr(0, at), kIoError.text + " (ReadFile, errno=" +
                                                  std::to_string(kIoError.code) + ", unit=10).")
          << unreadable;
      statements.insert(std::stoi(sequential.end.substr(at + 2)));
      for (ScanMode mode : modes) {
        FaultyDisk disk;
        disk.unreadable = unreadable;
        disk.hands_out = true;
        const Ending e = run_with_faults(disk, input, "old output", shape.grid, shape.style, mode);
        EXPECT_EQ(e.end, sequential.end)
            << "style " << style << ", columns " << shape.grid.column_count << ", byte "
            << unreadable << ", mode " << static_cast<int>(mode);
        EXPECT_EQ(e.output, "old output");
      }
    }
  }
  EXPECT_EQ(statements, (std::set<int>{statement::kReadLayerHeader, statement::kReadLayerValues}));
}

// The same on the double-precision stream: a bad block in a header or in values gives on every
// skip-ahead scan the plain scan's report of the window that holds it, and no output file of the
// initial-concentration form (one record, or one per layer) changes or is left half written.
TEST(PlatformFailure, UnreadableByteOfADoubleStreamGivesOnEveryScanTheReportOfThePlainScan) {
  struct Case {
    GridSize grid;
    int pairs;
    std::vector<std::int64_t> unreadable;
  };
  std::vector<std::int64_t> second_halves;
  for (std::int64_t window = 8192; window <= 6 * 8192; window += 8192)
    second_halves.push_back(window + 4096 + 12);
  constexpr std::int64_t kLargePair = 52 + 8 * 3000;
  const Case cases[] = {
      {structured_grid(5, 2, 3), 900, second_halves},
      {vertex_grid(9, 4), 700, second_halves},
      {unstructured_grid(11), 700, second_halves},
      {structured_grid(3000, 1, 2), 20, {12 * kLargePair + 30, 20 * kLargePair - 100}},
  };
  const ScanMode modes[] = {ScanMode::kSkipAhead, ScanMode::kSkipAheadHelped,
                            ScanMode::kSkipAheadMapped, ScanMode::kAuto};
  std::set<int> statements;
  for (const Case& c : cases) {
    std::string input;
    for (int i = 0; i < c.pairs; ++i) {
      const std::int32_t layer = 1 + i % c.grid.layer_count;
      std::string header(52, '\0');
      const std::int32_t fields[] = {i, 1, c.grid.column_count, c.grid.row_count, layer};
      std::memcpy(header.data(), &fields[0], 8);
      header.replace(24, 16, "CONCENTRATION   ");
      std::memcpy(header.data() + 40, &fields[2], 12);
      input += header + std::string(8 * static_cast<std::size_t>(c.grid.column_count) *
                                        static_cast<std::size_t>(c.grid.row_count),
                                    static_cast<char>(i));
    }
    for (RestartForm form : {RestartForm::kInitialRecord, RestartForm::kInitialLayered}) {
      for (std::int64_t unreadable : c.unreadable) {
        ASSERT_LT(unreadable, static_cast<std::int64_t>(input.size()));
        auto run = [&](ScanMode mode, bool hands_out) {
          FaultyDisk disk;
          disk.unreadable = unreadable;
          disk.hands_out = hands_out;
          TempDir dir;
          write_file(dir.file("in.bin"), input);
          const std::vector<std::string> names =
              restart_file_names(dir.file("out.bin"), form, c.grid.layer_count);
          for (const std::string& name : names) write_file(name, "old output");
          const ExtractionRun r =
              run_initial_extraction_on(disk, dir.file("in.bin"), dir.file("out.bin"),
                                        Layout::kDoubleStream, form, c.grid, mode);
          for (const std::string& name : names) EXPECT_EQ(read_file(name), "old output");
          EXPECT_TRUE(dir.entries().size() == names.size() + 1) << "a temporary file is left";
          return r.end + " @" + std::to_string(r.statement);
        };
        const std::string sequential = run(ScanMode::kSequential, false);
        const std::size_t at = sequential.rfind(" @");
        ASSERT_EQ(sequential.substr(0, at), kIoError.text + " (ReadFile, errno=" +
                                                std::to_string(kIoError.code) + ", unit=10).")
            << unreadable;
        statements.insert(std::stoi(sequential.substr(at + 2)));
        for (ScanMode mode : modes) {
          EXPECT_EQ(run(mode, true), sequential)
              << "columns " << c.grid.column_count << ", byte " << unreadable << ", mode "
              << static_cast<int>(mode);
        }
      }
    }
  }
  EXPECT_EQ(statements, (std::set<int>{statement::kReadLayerHeader, statement::kReadLayerValues}));
}

TEST(PlatformFailure, FailedFlushLeavesTheOutputAsItWas) {
  // Layers larger than the buffer: the first write passes on the first buffer's worth, the second
  // one, while the second values record is written, fails. The temporary file that held the first
  // write is removed; the old output keeps every byte.
  const std::string input = pair(1, layer_of(3000, 1), 1) + pair(1, layer_of(3000, 2), 9);
  FaultyDisk disk;
  disk.fail = {{"write", {2, 2, kDiskFull.code}}};
  Ending r = run_with_faults(disk, input, std::string(100000, 'o'), {3000, 1, 2});
  EXPECT_EQ(r.end, kDiskFull.text + " (WriteFile, errno=" + std::to_string(kDiskFull.code) +
                       ", unit=11). @96");
  EXPECT_TRUE(r.finishing.empty());
  EXPECT_TRUE(r.output == std::string(100000, 'o'));
  EXPECT_EQ(r.temporaries, 0);
}

}  // namespace
}  // namespace finalcon
