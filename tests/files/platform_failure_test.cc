// Platform calls that fail, injected through the file seam: each gives its platform failure line
// where the run reports it, and the ending goes on with the next unit.

#include <gtest/gtest.h>

#include <map>

#include "console/name_field.h"
#include "extract/extraction.h"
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

class FaultyDisk final : public ForwardingDisk {
 public:
  std::map<std::string, Fault> fail;

  int create_empty(const std::string& path, const char*& failed_call) override {
    int real_error = real_.create_empty(path, failed_call);
    if (int e = error("create")) {
      failed_call = "close";
      return e;
    }
    return real_error;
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
    return real_.read_at(h, data, size, offset);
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
};

// Runs the extraction of `input` (record-framed) with the faults; the output file holds
// `old_output` before, or is missing when that is empty.
Ending run_with_faults(FaultyDisk& disk, const std::string& input, const std::string& old_output,
                       GridSize grid) {
  TempDir dir;
  write_file(dir.file("in.ucn"), input);
  if (!old_output.empty()) write_file(dir.file("out.ucn"), old_output);
  ExtractionRun run =
      run_extraction_on(disk, dir.file("in.ucn"), dir.file("out.ucn"), Style::kRecordFramed, grid);
  Ending r;
  r.end = run.end == "written" ? run.end : run.end + " @" + std::to_string(run.statement);
  r.finishing = run.finishing;
  r.output = file_exists(dir.file("out.ucn")) ? read_file(dir.file("out.ucn")) : "(none)";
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
      {"cutting the longer output back",
       {{"truncate", {1, 1, kIoError.code}}},
       small,
       old,
       {6, 1, 2},
       "written",
       {io + "SetEndOfFile" + io_code + ", unit=11)."}},
      {"closing the input; the output is still finished",
       {{"close", {1, 1, kIoError.code}}},
       small,
       old,
       {6, 1, 2},
       "written",
       {io + "CloseHandle" + io_code + ", unit=10)."}},
  };
  for (const Case& c : cases) {
    FaultyDisk disk;
    disk.fail = c.fail;
    Ending r = run_with_faults(disk, c.input, c.old_output, c.grid);
    EXPECT_EQ(r.end, c.end) << c.name;
    EXPECT_EQ(r.finishing, c.finishing) << c.name;
    if (c.end != "written" && !c.old_output.empty()) {
      EXPECT_EQ(r.output, c.old_output) << c.name << ": nothing written, old content kept";
    }
    if (c.end == "written" && c.finishing.empty()) {
      EXPECT_EQ(r.output, c.input) << c.name << ": the restart file of the input";
    }
  }
}

TEST(PlatformFailure, FailedFlushKeepsWhatReachedTheFileAndCutsTheRest) {
  // Layers larger than the buffer: the first write passes on the first buffer's worth, the second
  // one, while the second values record is written, fails. The file holds what the first write
  // reached, cut back from its longer old content; the bytes still in the buffer are lost with the
  // failure.
  const std::string input = pair(1, layer_of(3000, 1), 1) + pair(1, layer_of(3000, 2), 9);
  FaultyDisk disk;
  disk.fail = {{"write", {2, 2, kDiskFull.code}}};
  Ending r = run_with_faults(disk, input, std::string(100000, 'o'), {3000, 1, 2});
  EXPECT_EQ(r.end, kDiskFull.text + " (WriteFile, errno=" + std::to_string(kDiskFull.code) +
                       ", unit=11). @96");
  EXPECT_TRUE(r.finishing.empty());
  EXPECT_EQ(r.output, input.substr(0, 8192));
}

}  // namespace
}  // namespace finalcon
