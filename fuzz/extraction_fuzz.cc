// Fuzz target: the whole extraction on arbitrary input file bytes, over real files, and the rule
// that tells a file's layout from its start, on the same bytes.
//
// The input's leading bytes choose the layout (classic of either style, or the double-precision
// stream), the restart file's form (classic, or the initial-concentration form in one record or
// one file per layer), the grid size and the state of the output file (fuzz_inputs.h); the rest is
// the input file. The extraction runs once with each scan, and the files are finished as at the
// end of a run. Every run must end in one of its defined ways:
//   written:      classic: the output holds exactly layer_count header and values pairs of the
//                 style, each header with the same first seven fields and its own layer index;
//                 initial form: one record of 52 + 8 N bytes with m1 = N, m2 = m3 = 1, or one file
//                 per layer of 52 + 8 x (cells of a layer) bytes with m1, m2, m3 = columns, rows,
//                 layer, all with the same saved-result fields;
//   inconsistent: classic: the three message lines; and every output file as it was before (or
//                 none);
//   a failure:    the end of file or the end of record while reading layer values (statement 88),
//                 or at the first header read when the file holds no complete first header
//                 (statement 76), and every output file as it was before (or none);
//   refused:      an output that is the input file, at the output's open (statement 57).
// A write-out needs at least one pair read, so it never happens without layers.
// The grid is always small enough to be reserved. The sequential and every skip-ahead scan give
// the same end, console text, warnings and output bytes, also when the input file grows or is
// cut during the run; the program never changes the input file; finishing the files reports
// nothing. Beyond that, where the file does not change:
//   - a double stream's outcome and output bytes are those of the target's own reading of the
//     layout (stream_reading.h);
//   - a classic file's initial-concentration form holds what its classic restart file holds,
//     widened: the values and the time exactly (a NaN quiet, with its payload), KSTP and KPER the
//     second and third header integers, the label as TEXT.
// The layout rule (format/file_shape.h) runs on the input file's bytes: it never fails, and a
// file it tells as a double stream is one by the target's reading, with a whole first pair and no
// header of another grid among the pairs it walks; read as one with the grid it tells and the
// layers from the file, as the command line reads it (in one record, or layered when the case is
// of the layered form), every scan gives the target's reading. A file that is a double stream by
// that reading throughout (every pair whole, of one positive grid, a layer of 1 or more and a
// printable text), not one starting as a record-framed file would, is told as a double stream.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "console/name_field.h"
#include "extract/extraction.h"
#include "extract/layer_guess.h"
#include "extract/restart_files.h"
#include "files/buffered_file.h"
#include "files/layer_records.h"
#include "format/file_shape.h"
#include "fuzz_check.h"
#include "fuzz_inputs.h"
#include "report/failure.h"
#include "report/statements.h"
#include "report/units.h"
#include "stream_reading.h"
#include "support/changing_disk.h"
#include "support/extraction_run.h"
#include "support/records.h"
#include "support/stream_records.h"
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
  std::vector<std::string> outputs;   // each output file afterwards (or kNoFile)
  std::string ending_report;          // what finishing the files reported
  std::vector<std::string> warnings;  // after the write-out: every scan names the same layers
  bool operator==(const Result&) const = default;
};

std::string describe(const Result& r) {
  std::string text = r.end + " at " + std::to_string(r.statement) + ", console " +
                     std::to_string(r.console.size()) + " bytes, output";
  for (const std::string& output : r.outputs) text += " " + std::to_string(output.size());
  return text + " bytes" +
         (r.ending_report.empty() ? "" : ", finishing reported " + r.ending_report);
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

// One run of the extraction: how the input is read and the restart file written, and the state
// of the files around it.
struct RunSetting {
  Layout layout = Layout::kClassicFramed;
  RestartForm form = RestartForm::kClassic;
  GridSize grid;
  Layers layers = Layers::kGiven;
  // With the layers from the file, of the layered form: the layer files looked at afterwards.
  std::int32_t file_layers = 0;
  bool old_output = false;
  bool same_file = false;
  InputChange change = InputChange::kNone;
};

RunSetting setting_of(const ExtractionCase& c) {
  RunSetting s;
  s.layout = c.double_stream ? Layout::kDoubleStream : layout_of(static_cast<Style>(c.style));
  s.form = !c.initial  ? RestartForm::kClassic
           : c.layered ? RestartForm::kInitialLayered
                       : RestartForm::kInitialRecord;
  s.grid = {c.columns, c.rows, c.layers};
  s.old_output = c.old_output;
  s.same_file = c.same_file;
  s.change = c.change;
  return s;
}

// The output files of a run: of the grid's layers, or of file_layers with the layers from the file.
std::vector<std::string> output_names(const RunSetting& s) {
  const testing::TempDir& dir = directory();
  return restart_file_names(dir.file(s.same_file ? "same.ucn" : "out.ucn"), s.form,
                            s.layers == Layers::kFromFile ? s.file_layers : s.grid.layer_count);
}

// The input file: for the same file, the output's (layer 1's) name.
std::string input_name(const RunSetting& s) {
  if (!s.same_file) return directory().file("in.ucn");
  const std::vector<std::string> outputs = output_names(s);
  return outputs.empty() ? directory().file("same.ucn") : outputs.front();
}

// Changes the input file after the scan's first read: appends the file's first half, or cuts it
// back to three quarters. Only bytes beyond the first read's window change.
void change_input(const RunSetting& s, const std::string& file, const std::string& path) {
  std::string bytes = testing::read_file(path);
  if (s.change == InputChange::kGrows) {
    bytes += file.substr(0, file.size() / 2);
  } else if (bytes.size() > kTransferBufferBytes) {
    bytes.resize(kTransferBufferBytes + (bytes.size() - kTransferBufferBytes) * 3 / 4);
  }
  testing::write_file(path, bytes);
}

Result extract(const RunSetting& s, const std::string& file, ScanMode mode) {
  const std::string in_path = input_name(s);
  const std::vector<std::string> out_paths = output_names(s);
  testing::write_file(in_path, file);
  for (const std::string& out_path : out_paths) {
    if (out_path == in_path) continue;
    if (s.old_output) {
      testing::write_file(out_path, kOldOutput);
    } else {
      unlink(out_path.c_str());
    }
  }
  testing::ChangingDisk changing(testing::ChangingDisk::When::kAfterFirstRead,
                                 [&] { change_input(s, file, in_path); });
  Disk& disk = s.change == InputChange::kNone ? process_disk() : changing;
  const std::string base = s.same_file ? directory().file("same.ucn") : directory().file("out.ucn");
  const testing::ExtractionRun run =
      s.form == RestartForm::kClassic
          ? testing::run_extraction_on(disk, in_path, base, record_style(s.layout), s.grid, mode,
                                       s.layers)
          : testing::run_initial_extraction_on(disk, in_path, base, s.layout, s.form, s.grid, mode,
                                               s.layers);
  Result r;
  r.end = run.end;
  r.severity = run.severity;
  r.statement = run.statement;
  r.console = run.console;
  r.warnings = run.warnings;
  for (const std::string& line : run.finishing) r.ending_report += line;
  for (const std::string& out_path : out_paths) {
    r.outputs.push_back(testing::read_file_or_none(out_path));
  }
  if (s.change == InputChange::kNone) {
    expect(testing::read_file(in_path) == file, "the input file changed");
  }
  return r;
}

// Runs every scan, compares each with the sequential one and gives the sequential one's result.
Result extract_by_every_scan(const RunSetting& s, const std::string& file) {
  const Result sequential = extract(s, file, ScanMode::kSequential);
  for (ScanMode mode : {ScanMode::kSkipAhead, ScanMode::kSkipAheadHelped,
                        ScanMode::kSkipAheadMapped, ScanMode::kAuto}) {
    const Result other = extract(s, file, mode);
    expect(other == sequential, "scans disagree (mode " + std::to_string(static_cast<int>(mode)) +
                                    "): sequential " + describe(sequential) + "; other " +
                                    describe(other));
  }
  return sequential;
}

using testing::int32_at;
using testing::le32_at;

// The output of a completed classic write-out: layer_count pairs of the style, every header framed
// as it should be, with the same first seven fields and the layer index 1, 2, ...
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

// The files of a completed initial-concentration write-out, by the layout's table: one record of
// 52 + 8 N bytes with m1 = N, m2 = m3 = 1, or one file per layer of 52 + 8 x cells bytes with
// m1, m2, m3 = columns, rows, layer, all with the saved-result fields of the first.
void check_initial_out(const ExtractionCase& c, const std::vector<std::string>& outputs) {
  const std::uint64_t cells = stream_cells(c.columns, c.rows);
  if (!c.layered) {
    const std::uint64_t n = cells * static_cast<std::uint64_t>(c.layers);
    expect(outputs.size() == 1 && outputs[0].size() == 52 + 8 * n,
           "one record of " + std::to_string(outputs.at(0).size()) + " bytes for " +
               std::to_string(n) + " cells");
    expect(le32_at(outputs[0], 40) == static_cast<std::int32_t>(n) &&
               le32_at(outputs[0], 44) == 1 && le32_at(outputs[0], 48) == 1,
           "the one record's shape is not N, 1, 1");
    return;
  }
  expect(outputs.size() == static_cast<std::size_t>(c.layers), "layered files for other layers");
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const std::string& file = outputs[k];
    const std::string layer = "layer " + std::to_string(k + 1) + "'s file";
    expect(file.size() == 52 + 8 * cells, layer + " of " + std::to_string(file.size()) + " bytes");
    expect(le32_at(file, 40) == c.columns && le32_at(file, 44) == c.rows &&
               le32_at(file, 48) == static_cast<std::int32_t>(k + 1),
           layer + " is not of shape columns, rows, layer");
    expect(file.compare(0, 40, outputs[0], 0, 40) == 0,
           layer + "'s saved-result fields differ from layer 1's");
  }
}

// What the file's first bytes decide about the first header read: it succeeds on a complete header
// record of the layout (44 bytes raw, 52 a double stream; a length field of 44 or more, that many
// bytes and the trailing length field record-framed), and it fails where the file ends before a
// header's bytes or a record-framed length field is 0 to 43. A file that ends in the rest of a
// longer record, after the header's bytes, may go either way, and so may a short file that grows
// during the run.
struct FirstHeader {
  bool succeeds = false;
  bool fails = false;
};

FirstHeader first_header(const ExtractionCase& c) {
  const Layout layout = setting_of(c).layout;
  FirstHeader first;
  const auto lead = static_cast<std::size_t>(leading_field_bytes(layout));
  first.fails = c.file.size() < lead + header_bytes(layout);
  if (layout != Layout::kClassicFramed || c.file.size() < kLengthFieldBytes) {
    first.succeeds = !first.fails;
    return first;
  }
  const std::int32_t length = int32_at(c.file, 0);
  const auto header_length = static_cast<std::int32_t>(kLayerHeaderBytes);
  if (length >= 0 && length < header_length) first.fails = true;
  first.succeeds = length >= header_length &&
                   c.file.size() >= static_cast<std::size_t>(framing_bytes(layout) + length);
  return first;
}

void check_result(const ExtractionCase& c, const Result& r) {
  expect(r.ending_report.empty(), "finishing the files reported " + r.ending_report);
  // An output name of the input file is refused at its open, before anything is read or made.
  if (c.same_file && !r.outputs.empty()) {
    expect(r.statement == statement::kOpenOutput &&
               r.end ==
                   "The output file is the input file; give the restart file a name of its own "
                   "(unit=11).",
           describe(r) + ": the input file given as the output was not refused at its open");
    return;
  }
  // What the outputs hold when the run ends without a restart file: what they held before, or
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
    if (c.initial) {
      check_initial_out(c, r.outputs);
    } else {
      check_write_out(c, r.outputs.at(0));
    }
    return;
  }
  expect(r.end != "memory", "a grid of at most 100,000 values could not be reserved");
  for (const std::string& output : r.outputs) {
    expect(output == untouched, describe(r) + ": an output file changed before its first write");
  }
  if (r.end == "inconsistent") {
    // The message is the dialogue's, which reads classic files only.
    expect(r.console == (c.initial ? "" : kInconsistency), "inconsistency message: " + r.console);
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

// Whether a run's end is the one the target's reading of a double stream gives.
bool same_end(const Result& r, const StreamReading& reading) {
  switch (reading.end) {
    case StreamReading::End::kWritten:
      return r.end == "written";
    case StreamReading::End::kInconsistent:
      return r.end == "inconsistent";
    case StreamReading::End::kMemory:
      return r.end == "memory";
    case StreamReading::End::kHeaderFails:
      return r.statement == statement::kReadLayerHeader;
    case StreamReading::End::kValuesFails:
      return r.statement == statement::kReadLayerValues;
  }
  return false;
}

const char* end_name(StreamReading::End end) {
  switch (end) {
    case StreamReading::End::kWritten:
      return "written";
    case StreamReading::End::kInconsistent:
      return "inconsistent";
    case StreamReading::End::kMemory:
      return "memory";
    case StreamReading::End::kHeaderFails:
      return "a failure of the first header";
    case StreamReading::End::kValuesFails:
      return "a failure of a values read";
  }
  return "?";
}

// A run of a double stream against the target's reading of it: the same end, and when written
// the initial-concentration files of the reading, byte for byte (with the layers from the file,
// layered: those of the layers found, and no file of the next layer); when not, no file (with
// the layers given check_result looks at the files).
void check_against_reading(const Result& r, const StreamReading& reading, const RunSetting& s) {
  expect(same_end(r, reading), describe(r) + ", where the reading of the double stream ends " +
                                   end_name(reading.end) + " after " +
                                   std::to_string(reading.pairs) + " pairs");
  const bool from_file = s.layers == Layers::kFromFile;
  if (reading.end != StreamReading::End::kWritten) {
    for (const std::string& output : r.outputs) {
      expect(!from_file || output == testing::kNoFile, describe(r) + ": a file was written");
    }
    return;
  }
  std::vector<std::string> expected = initial_files(reading, s.grid.column_count, s.grid.row_count,
                                                    s.form == RestartForm::kInitialLayered);
  if (from_file && s.form == RestartForm::kInitialLayered) expected.push_back(testing::kNoFile);
  expect(r.outputs == expected, describe(r) + ": not the initial-concentration files of the " +
                                    std::to_string(reading.pairs) + " pairs read");
}

// The 64-bit real of the same number as a 32-bit one, by its bits: a NaN keeps its sign and its
// payload in the top bits, quiet.
std::uint64_t widened(std::uint32_t bits) {
  if ((bits & 0x7f800000u) == 0x7f800000u && (bits & 0x007fffffu) != 0) {
    return (std::uint64_t{bits >> 31} << 63) | 0x7ff8000000000000u |
           (std::uint64_t{bits & 0x007fffffu} << 29);
  }
  return std::bit_cast<std::uint64_t>(static_cast<double>(std::bit_cast<float>(bits)));
}

// A classic file's initial-concentration form against its classic restart file, written by the
// plain scan from the same bytes: the same end, and the classic file's header and values widened.
void check_against_classic(const ExtractionCase& c, const Result& initial) {
  RunSetting classic = setting_of(c);
  classic.form = RestartForm::kClassic;
  const Result r = extract(classic, c.file, ScanMode::kSequential);
  expect(r.end == initial.end && r.statement == initial.statement,
         "the initial-concentration form ends " + describe(initial) +
             ", the classic restart file " + describe(r));
  if (r.end != "written") return;
  const std::string& out = r.outputs.at(0);
  const auto style = static_cast<Style>(c.style);
  const auto lead = static_cast<std::size_t>(leading_field_bytes(style));
  const std::uint64_t cells = stream_cells(c.columns, c.rows);
  const auto pair =
      static_cast<std::size_t>(regular_pair_bytes(style, static_cast<std::int64_t>(4 * cells)));
  const auto values_at = static_cast<std::size_t>(header_record_bytes(style)) + lead;
  using testing::le32;
  using testing::le64;
  const std::string time = le64(widened(static_cast<std::uint32_t>(int32_at(out, lead + 12))));
  const std::string saved = le32(int32_at(out, lead + 4)) + le32(int32_at(out, lead + 8)) + time +
                            time + out.substr(lead + 16, 16);
  auto layer_values = [&](std::size_t k) {
    std::string wide;
    for (std::uint64_t i = 0; i < cells; ++i) {
      wide +=
          le64(widened(static_cast<std::uint32_t>(int32_at(out, k * pair + values_at + 4 * i))));
    }
    return wide;
  };
  std::vector<std::string> expected;
  const auto layers = static_cast<std::size_t>(c.layers);
  if (c.layered) {
    for (std::size_t k = 0; k < layers; ++k) {
      expected.push_back(saved + le32(c.columns) + le32(c.rows) +
                         le32(static_cast<std::int32_t>(k + 1)) + layer_values(k));
    }
  } else {
    expected.push_back(saved + le32(static_cast<std::int32_t>(cells * layers)) + le32(1) + le32(1));
    for (std::size_t k = 0; k < layers; ++k) expected.back() += layer_values(k);
  }
  expect(initial.outputs == expected,
         "the initial-concentration form is not the classic restart file widened: " +
             describe(initial));
}

// Whether every m3 that the file's pairs of `grid` may give makes a grid of a few MiB at most, or
// one beyond the grid's limit, which the scan refuses before it asks for memory: a file read with
// its layers from the file makes the grid grow to twice the layers it has.
bool grid_stays_small(const std::string& file, const LayerGrid& grid) {
  const std::uint64_t cells = stream_cells(grid.columns, grid.rows);
  const std::size_t pair = kStreamHeaderSize + static_cast<std::size_t>(8 * cells);
  const std::uint64_t limit = static_cast<std::uint64_t>(kMostGridBytes / 8) / cells;
  for (std::size_t at = 0; at + kStreamHeaderSize <= file.size(); at += pair) {
    const std::int32_t m3 = le32_at(file, at + 48);
    if (m3 > 0 && static_cast<std::uint64_t>(m3) <= limit &&
        2 * 8 * cells * static_cast<std::uint64_t>(m3) > (std::uint64_t{4} << 20)) {
      return false;
    }
  }
  return true;
}

// The most layer files a run with the layers from the file is asked for: more give one record.
constexpr std::int32_t kMostLayerFiles = 64;

// The layout rule on the input file's bytes, and a file it tells as a double stream read as one,
// in one record or layered.
void check_shape(const std::string& file, bool layered) {
  const std::size_t head_size = file.size() < kShapeHeadBytes ? file.size() : kShapeHeadBytes;
  const auto head = std::as_bytes(std::span(file.data(), head_size));
  const ShapeOfFile shape = shape_of(
      head, [&](std::uint64_t bytes) { return file.size() >= bytes; },
      [&](std::uint64_t offset, std::span<std::byte> into) {
        if (offset > file.size() || file.size() - offset < into.size()) return false;
        std::memcpy(into.data(), file.data() + offset, into.size());
        return true;
      });
  expect((shape.found == ShapeFound::kEmpty) == file.empty(), "an empty file not told as empty");
  const bool told_double =
      shape.found == ShapeFound::kShape && shape.shape.layout == Layout::kDoubleStream;
  if (!told_double) {
    if (file.size() < kStreamHeaderSize) return;
    const std::int32_t m1 = le32_at(file, 40), m2 = le32_at(file, 44);
    const bool framed_start = le32_at(file, 0) == 44 && le32_at(file, 48) == 44;
    if (m1 <= 0 || m2 <= 0 || framed_start) return;
    const StreamReading reading = read_stream(file, m1, m2, 0, true);
    expect(reading.end != StreamReading::End::kWritten || !reading.texts_printable,
           "a double stream of " + std::to_string(reading.pairs) + " whole pairs of " +
               std::to_string(m1) + " x " + std::to_string(m2) +
               " cells is not told as one (found " + std::to_string(static_cast<int>(shape.found)) +
               ", layout " + std::to_string(static_cast<int>(shape.shape.layout)) + ")");
    return;
  }
  const LayerGrid grid = shape.shape.grid;
  expect(file.size() >= kStreamHeaderSize && grid.columns == le32_at(file, 40) &&
             grid.rows == le32_at(file, 44) && grid.columns > 0 && grid.rows > 0,
         "a double stream told with a grid that its first header does not give");
  const StreamReading reading = read_stream(file, grid.columns, grid.rows, 0, true);
  const bool failed = reading.end == StreamReading::End::kHeaderFails ||
                      reading.end == StreamReading::End::kValuesFails;
  expect(!failed || reading.pairs > 0, "told a double stream without a whole first pair");
  expect(reading.end != StreamReading::End::kInconsistent || reading.pairs >= kShapeWalkPairs,
         "told a double stream whose pair " + std::to_string(reading.pairs + 1) +
             " has a header of another grid");
  if (!grid_stays_small(file, grid)) return;
  const std::int64_t layer_bytes =
      8 * static_cast<std::int64_t>(stream_cells(grid.columns, grid.rows));
  const std::int32_t guess = first_time_layers(
      [&](void* data, std::size_t size, std::int64_t offset) {
        if (offset < 0 || static_cast<std::size_t>(offset) > file.size() ||
            file.size() - static_cast<std::size_t>(offset) < size) {
          return false;
        }
        std::memcpy(data, file.data() + offset, size);
        return true;
      },
      static_cast<std::int64_t>(file.size()),
      {Layout::kDoubleStream, grid.columns, grid.rows, 0, layer_bytes});
  RunSetting s;
  s.layout = Layout::kDoubleStream;
  s.form = layered && reading.layers <= kMostLayerFiles ? RestartForm::kInitialLayered
                                                        : RestartForm::kInitialRecord;
  s.grid = {grid.columns, grid.rows, guess};
  s.layers = Layers::kFromFile;
  s.file_layers = reading.layers + 1;
  check_against_reading(extract_by_every_scan(s, file), reading, s);
}

}  // namespace
}  // namespace finalcon::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace finalcon;
  using namespace finalcon::fuzz;
  if (size < kExtractionSettingBytes) return 0;
  const ExtractionCase c = decode_extraction(data, size);
  const RunSetting setting = setting_of(c);
  const Result sequential = extract_by_every_scan(setting, c.file);
  check_result(c, sequential);
  if (c.change == InputChange::kNone && !c.same_file) {
    if (c.double_stream) {
      check_against_reading(sequential, read_stream(c.file, c.columns, c.rows, c.layers, false),
                            setting);
    } else if (c.initial) {
      check_against_classic(c, sequential);
    }
  }
  check_shape(c.file, c.layered);
  return 0;
}
