// Fuzz target: the whole extraction on arbitrary input file bytes, over real files.
//
// The input's leading bytes choose the style, the grid size and the state of the output file
// (fuzz_inputs.h); the rest is the input file. The extraction runs once with each scan, and the
// files are finished as at the end of a run. Every run must end in one of its defined ways:
//   written:      the output holds exactly layer_count header and values pairs of the style, each
//                 header with the same first seven fields and its own layer index;
//   inconsistent: the three message lines, and an output file as it was before (or none);
//   a failure:    the end of file or the end of record while reading layer values (statement 88),
//                 or at the first header read when the file holds no complete first header
//                 (statement 76), and an output file as it was before (or none);
//   refused:      an output that is the input file, at the output's open (statement 57).
// A write-out needs at least one pair read, so it never happens without layers.
// The grid is always small enough to be reserved. The sequential and every skip-ahead scan give
// the same end, console text and output bytes, also when the input file grows or is cut during
// the run; the program never changes the input file; finishing the files reports nothing.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/name_field.h"
#include "extract/extraction.h"
#include "files/buffered_file.h"
#include "files/layer_records.h"
#include "fuzz_check.h"
#include "fuzz_inputs.h"
#include "report/failure.h"
#include "report/statements.h"
#include "report/units.h"
#include "support/changing_disk.h"
#include "support/extraction_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon::fuzz {
namespace {

void expect(bool holds, const std::string& what) { fuzz::expect("extraction", holds, what); }

const std::string kInconsistency =
    "\r\nError: either style of unformatted file or number of columns, rows, layers\r\n"
    "       has been specified incorrectly.\r\n";
const std::string kOldOutput = "older content of the output file, longer than some write-outs";

struct Result {
  std::string end;  // "written", "memory", "inconsistent" or the failure's message
  Severity severity = Severity::kSevere;
  int statement = 0;
  std::string console;
  std::string output;                 // the output file afterwards
  std::string ending_report;          // what finishing the files reported
  std::vector<std::string> warnings;  // after the write-out: every scan names the same layers
  bool operator==(const Result&) const = default;
};

std::string describe(const Result& r) {
  return r.end + " at " + std::to_string(r.statement) + ", console " +
         std::to_string(r.console.size()) + " bytes, output " + std::to_string(r.output.size()) +
         " bytes" + (r.ending_report.empty() ? "" : ", finishing reported " + r.ending_report);
}

// One directory for the whole fuzzing session, in memory where the system has a place for it:
// every input is written, read and rewritten several times.
const testing::TempDir& directory() {
  static const testing::TempDir dir = [] {
    struct stat st;
    if (getenv("TMPDIR") == nullptr && stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) {
      setenv("TMPDIR", "/dev/shm", 0);
    }
    return testing::TempDir();
  }();
  return dir;
}

// Changes the input file after the scan's first read: appends the file's first half, or cuts it
// back to three quarters. Only bytes beyond the first read's window change.
void change_input(const ExtractionCase& c, const std::string& path) {
  std::string bytes = testing::read_file(path);
  if (c.change == InputChange::kGrows) {
    bytes += c.file.substr(0, c.file.size() / 2);
  } else if (bytes.size() > kTransferBufferBytes) {
    bytes.resize(kTransferBufferBytes + (bytes.size() - kTransferBufferBytes) * 3 / 4);
  }
  testing::write_file(path, bytes);
}

Result extract(const ExtractionCase& c, ScanMode mode) {
  const testing::TempDir& dir = directory();
  const std::string in_path = dir.file("in.ucn");
  const std::string out_path = c.same_file ? in_path : dir.file("out.ucn");
  testing::write_file(in_path, c.file);
  if (!c.same_file) {
    if (c.old_output) {
      testing::write_file(out_path, kOldOutput);
    } else {
      unlink(out_path.c_str());
    }
  }
  testing::ChangingDisk changing(testing::ChangingDisk::When::kAfterFirstRead,
                                 [&] { change_input(c, in_path); });
  Disk& disk = c.change == InputChange::kNone ? process_disk() : changing;
  const testing::ExtractionRun run = testing::run_extraction_on(
      disk, in_path, out_path, static_cast<Style>(c.style), {c.columns, c.rows, c.layers}, mode);
  Result r;
  r.end = run.end;
  r.severity = run.severity;
  r.statement = run.statement;
  r.console = run.console;
  r.warnings = run.warnings;
  for (const std::string& line : run.finishing) r.ending_report += line;
  r.output = testing::read_file_or_none(out_path);
  if (c.change == InputChange::kNone) {
    expect(testing::read_file(in_path) == c.file, "the input file changed");
  }
  return r;
}

using testing::int32_at;

// The output of a completed write-out: layer_count pairs of the style, every header framed as it
// should be, with the same first seven fields and the layer index 1, 2, ...
void check_write_out(const ExtractionCase& c, const std::string& output) {
  const auto style = static_cast<Style>(c.style);
  const std::size_t layers = c.layers > 0 ? static_cast<std::size_t>(c.layers) : 0;
  const auto values = static_cast<std::size_t>(layer_value_bytes(c.columns, c.rows));
  const auto pair =
      static_cast<std::size_t>(regular_pair_bytes(style, static_cast<std::int64_t>(values)));
  expect(output.size() == layers * pair, "write-out of " + std::to_string(output.size()) +
                                             " bytes for " + std::to_string(layers) + " pairs of " +
                                             std::to_string(pair));
  const auto lead = static_cast<std::size_t>(leading_field_bytes(style));
  const auto header_length = static_cast<std::int32_t>(kLayerHeaderBytes);
  for (std::size_t k = 0; k < layers; ++k) {
    const std::size_t at = k * pair;
    if (style == Style::kRecordFramed) {
      expect(int32_at(output, at) == header_length &&
                 int32_at(output, at + lead + kLayerHeaderBytes) == header_length,
             "header framing of layer " + std::to_string(k + 1));
      const std::size_t v = at + static_cast<std::size_t>(header_record_bytes(style));
      expect(int32_at(output, v) == static_cast<std::int32_t>(values) &&
                 int32_at(output, v + lead + values) == static_cast<std::int32_t>(values),
             "values framing of layer " + std::to_string(k + 1));
    }
    const std::size_t fields_before_index = header_field::kLayerIndex;
    expect(output.compare(at + lead, fields_before_index, output, lead, fields_before_index) == 0,
           "header of layer " + std::to_string(k + 1) + " differs from the first one");
    expect(int32_at(output, at + lead + fields_before_index) == static_cast<std::int32_t>(k + 1),
           "layer index of pair " + std::to_string(k + 1));
  }
}

// What the file's first bytes decide about the first header read: it succeeds on a complete header
// record of the style (44 bytes raw; a length field of 44 or more, that many bytes and the trailing
// length field record-framed), and it fails where the file ends before 44 header bytes or a
// record-framed length field is 0 to 43. A file that ends in the rest of a longer record, after
// the header's bytes, may go either way, and so may a short file that grows during the run.
struct FirstHeader {
  bool succeeds = false;
  bool fails = false;
};

FirstHeader first_header(const ExtractionCase& c) {
  const auto style = static_cast<Style>(c.style);
  FirstHeader first;
  const auto lead = static_cast<std::size_t>(leading_field_bytes(style));
  first.fails = c.file.size() < lead + kLayerHeaderBytes;
  if (style == Style::kRaw || c.file.size() < kLengthFieldBytes) {
    first.succeeds = !first.fails;
    return first;
  }
  const std::int32_t length = int32_at(c.file, 0);
  const auto header_bytes = static_cast<std::int32_t>(kLayerHeaderBytes);
  if (length >= 0 && length < header_bytes) first.fails = true;
  first.succeeds = length >= header_bytes &&
                   c.file.size() >= static_cast<std::size_t>(framing_bytes(style) + length);
  return first;
}

void check_result(const ExtractionCase& c, const Result& r) {
  expect(r.ending_report.empty(), "finishing the files reported " + r.ending_report);
  // An output name of the input file is refused at its open, before anything is read or made.
  if (c.same_file) {
    expect(r.statement == statement::kOpenOutput &&
               r.end ==
                   "The output file is the input file; give the restart file a name of its own "
                   "(unit=11).",
           describe(r) + ": the input file given as the output was not refused at its open");
    return;
  }
  // What the output holds when the run ends without a restart file: what it held before, or
  // nothing at all when there was none.
  const std::string untouched = c.old_output ? kOldOutput : testing::kNoFile;
  const FirstHeader first = first_header(c);
  // A file that grows after the first read may complete a header that it began.
  if (first.fails && c.change != InputChange::kGrows) {
    expect(r.statement == statement::kReadLayerHeader,
           describe(r) + ": no complete first header, yet its read did not fail");
  }
  if (first.succeeds) {
    expect(r.statement != statement::kReadLayerHeader,
           describe(r) + ": the first header is complete, yet a header read failed");
  }
  if (r.end == "written") {
    expect(r.console.empty(), "written with console text");
    expect(c.layers > 0, "written without layers");
    check_write_out(c, r.output);
    return;
  }
  expect(r.end != "memory", "a grid of at most 100,000 values could not be reserved");
  expect(r.output == untouched, describe(r) + ": the output file changed before its first write");
  if (r.end == "inconsistent") {
    expect(r.console == kInconsistency, "inconsistency message: " + r.console);
    return;
  }
  expect(r.statement == statement::kReadLayerValues || r.statement == statement::kReadLayerHeader,
         "failure outside the header and values reads: " + r.end);
  const bool end_of_file =
      r.end == "An endfile record was detected in a READ statement (unit=10)." &&
      r.severity == Severity::kSevere;
  const bool end_of_record =
      r.end == "End of record was detected (unit=10)." && r.severity == Severity::kError;
  expect(end_of_file || end_of_record, "unexpected failure: " + r.end);
  expect(r.console.empty(), "failure with console text");
}

}  // namespace
}  // namespace finalcon::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace finalcon;
  using namespace finalcon::fuzz;
  if (size < kExtractionSettingBytes) return 0;
  const ExtractionCase c = decode_extraction(data, size);
  const Result sequential = extract(c, ScanMode::kSequential);
  check_result(c, sequential);
  for (ScanMode mode : {ScanMode::kSkipAhead, ScanMode::kSkipAheadHelped,
                        ScanMode::kSkipAheadMapped, ScanMode::kAuto}) {
    const Result other = extract(c, mode);
    expect(other == sequential,
           "scans disagree: sequential " + describe(sequential) + "; other " + describe(other));
  }
  return 0;
}
