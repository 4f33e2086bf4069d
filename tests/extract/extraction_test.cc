// The extraction over real files: which arrays survive, what the headers carry, the two early
// stops, and the skip-ahead scan giving exactly what the plain sequential scan gives.

#include "extract/extraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "console/name_field.h"
#include "extract/final_grid.h"
#include "files/buffered_file.h"
#include "report/failure.h"
#include "report/messages.h"
#include "report/statements.h"
#include "report/units.h"
#include "support/changing_disk.h"
#include "support/extraction_run.h"
#include "support/fake_streams.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

// Nothing is pending on the console before it here: one empty line, then the two text lines.
const std::string kInconsistency =
    "\r\nError: either style of unformatted file or number of columns, rows, layers\r\n"
    "       has been specified incorrectly.\r\n";

struct Extracted {
  std::string end;      // "written", "memory", "inconsistent" or the failure's message
  int statement = 0;    // of a failure
  std::string console;  // standard output
  std::string output;   // the output file afterwards
  std::vector<std::string> warnings;  // after the write-out
  bool operator==(const Extracted&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Extracted& e) {
  os << e.end << " @" << e.statement << " console=" << e.console.size()
     << " output=" << e.output.size();
  for (const std::string& line : e.warnings) os << "\n  " << line;
  return os;
}

// Runs the extraction on `input` bytes (in a file) with an output file that holds `old_output`.
Extracted extract(const std::string& input, int style, GridSize grid,
                  ScanMode mode = ScanMode::kAuto, const std::string& old_output = "",
                  Layers layers = Layers::kGiven) {
  TempDir dir;
  write_file(dir.file("in.ucn"), input);
  if (!old_output.empty()) write_file(dir.file("out.ucn"), old_output);
  ExtractionRun run = run_extraction_on(process_disk(), dir.file("in.ucn"), dir.file("out.ucn"),
                                        static_cast<Style>(style), grid, mode, layers);
  Extracted e;
  e.end = run.end;
  e.statement = run.statement;
  e.console = run.console;
  e.output = read_file_or_none(dir.file("out.ucn"));
  e.warnings = run.warnings;
  EXPECT_EQ(read_file(dir.file("in.ucn")), input) << "the input file changed";
  return e;
}

HeaderFields header(std::int32_t layer, std::int32_t time, std::int32_t columns = 3,
                    std::int32_t rows = 2) {
  return saved_header(layer, time, columns, rows);
}

std::uint32_t seed_of(std::int32_t layer, std::int32_t time) {
  return static_cast<std::uint32_t>(layer * 1000 + time * 10);
}

TEST(Extraction, LastArrayOfEveryLayerWithTheLastHeadersFields) {
  for (int style : {1, 2}) {
    for (ScanMode mode :
         {ScanMode::kSequential, ScanMode::kSkipAhead, ScanMode::kSkipAheadHelped}) {
      std::string input;
      for (int time = 1; time <= 5; ++time) {
        for (int layer : {3, 1, 2}) input += pair(style, header(layer, time), seed_of(layer, time));
      }
      Extracted e = extract(input, style, {3, 2, 3}, mode);
      EXPECT_EQ(e.end, "written");
      EXPECT_EQ(e.console, "");
      std::string expected;
      for (int layer = 1; layer <= 3; ++layer) {
        HeaderFields h = header(layer, 5);  // time 5, layer 2 was the last header read
        h.layer = layer;
        expected += pair(style, h, seed_of(layer, 5));
      }
      EXPECT_EQ(e.output, expected) << style;
    }
  }
}

TEST(Extraction, EveryHeaderCarriesTheLastHeaderReadNotTheLayersOwn) {
  std::string input = pair(1, header(2, 1), 5) + pair(1, header(1, 9), 7);
  Extracted e = extract(input, 1, {3, 2, 2});
  HeaderFields first = header(1, 9), second = header(2, 9);
  EXPECT_EQ(e.output, pair(1, first, 7) + pair(1, second, 5));
}

TEST(Extraction, BitPatternsAndLabelBytesComeBackUnchanged) {
  HeaderFields h = header(1, 1, 2, 2);
  h.label = std::string("A\0B\0\xff\x80 label  \0\0", 16);
  h.real_bits = 0x80000000u;  // negative zero
  std::string values = uint32_bytes(0x7fc00001u) + uint32_bytes(0xff800000u) +
                       uint32_bytes(0x80000000u) + uint32_bytes(0x7f800001u);
  for (int style : {1, 2}) {
    std::string input =
        style == 1 ? framed(header_payload(h)) + framed(values) : header_payload(h) + values;
    EXPECT_EQ(extract(input, style, {2, 2, 1}).output, input) << style;
  }
}

TEST(Extraction, HeaderThatDoesNotFitStopsWithTheMessageAndWritesNothing) {
  struct Case {
    const char* name;
    HeaderFields bad;
  };
  const Case cases[] = {
      {"columns differ", header(1, 2, 4, 2)},   {"rows differ", header(1, 2, 3, 3)},
      {"layer beyond the count", header(4, 2)}, {"layer zero", header(0, 2)},
      {"layer negative", header(-1, 2)},
  };
  for (const Case& c : cases) {
    for (int style : {1, 2}) {
      // The bad header's values record would not even be readable: it is never read.
      std::string input = pair(style, header(1, 1), 1) +
                          (style == 1 ? framed(header_payload(c.bad)) : header_payload(c.bad));
      Extracted e = extract(input, style, {3, 2, 3}, ScanMode::kAuto, "old output");
      EXPECT_EQ(e.end, "inconsistent") << c.name;
      EXPECT_EQ(e.console, kInconsistency) << c.name;
      EXPECT_EQ(e.output, "old output") << c.name;
    }
  }
}

TEST(Extraction, HeaderWithoutValuesEndsTheRunAtTheValuesRead) {
  for (int style : {1, 2}) {
    std::string input =
        pair(style, header(1, 1), 1) +
        (style == 1 ? framed(header_payload(header(2, 1))) : header_payload(header(2, 1)));
    Extracted e = extract(input, style, {3, 2, 2}, ScanMode::kAuto, "old");
    EXPECT_EQ(e.end, "An endfile record was detected in a READ statement (unit=10).");
    EXPECT_EQ(e.statement, 88);
    EXPECT_EQ(e.output, "old");
  }
}

TEST(Extraction, ShortValuesRecordEndsTheRunWithEndOfRecord) {
  std::string input = framed(header_payload(header(1, 1))) + framed(values_payload(5, 1));
  Extracted e = extract(input, 1, {3, 2, 1});
  EXPECT_EQ(e.end, "End of record was detected (unit=10).");
  EXPECT_EQ(e.statement, 88);
  EXPECT_EQ(e.output, kNoFile);
}

TEST(Extraction, TruncatedHeaderEndsTheScanAndItsCompletedFieldsAreCarried) {
  HeaderFields cut = header(1, 7);
  std::string input = pair(1, header(2, 1), 3) + framed(header_payload(cut).substr(0, 12));
  Extracted e = extract(input, 1, {3, 2, 2});
  EXPECT_EQ(e.end, "written");
  // The 12-byte header record filled the three integers; the rest is the earlier header's.
  HeaderFields h1 = header(1, 1), h2 = header(2, 1);
  h1.int1 = h2.int1 = 7;
  h1.int2 = h2.int2 = 107;
  h1.int3 = h2.int3 = 207;
  std::string zeros(24, '\0');
  EXPECT_EQ(e.output, framed(header_payload(h1)) + framed(zeros) + pair(1, h2, 3));
}

// A scan that reads no complete pair has nothing to restart from: a failure of its first header
// read ends the run with that read's report at the header's statement, whatever the layer count,
// and the output file keeps every byte.
TEST(Extraction, InputWithoutOneCompleteHeaderEndsTheRunAtTheFirstHeaderRead) {
  const std::string end_of_file = "An endfile record was detected in a READ statement (unit=10).";
  const std::string end_of_record = "End of record was detected (unit=10).";
  const std::string first = header_payload(header(1, 1));
  struct Case {
    const char* name;
    int style;
    std::string input;
    std::int32_t layers;
    std::string report;
  };
  const Case cases[] = {
      {"empty, record-framed", 1, "", 2, end_of_file},
      {"empty, raw", 2, "", 2, end_of_file},
      {"empty, no layers", 1, "", 0, end_of_file},
      {"cut inside the first length field", 1, first.substr(0, 2), 2, end_of_file},
      {"cut inside the first header, record-framed", 1, framed(first).substr(0, 30), 2,
       end_of_file},
      {"cut inside the first header, raw", 2, first.substr(0, 43), 2, end_of_file},
      {"first header record of 40 bytes", 1, framed(first.substr(0, 40)) + pair(1, header(1, 1), 1),
       2, end_of_record},
  };
  for (const Case& c : cases) {
    for (ScanMode mode : {ScanMode::kSequential, ScanMode::kAuto}) {
      Extracted e = extract(c.input, c.style, {3, 2, c.layers}, mode, "old output");
      EXPECT_EQ(e.end, c.report) << c.name;
      EXPECT_EQ(e.statement, statement::kReadLayerHeader) << c.name;
      EXPECT_EQ(e.console, "") << c.name;
      EXPECT_EQ(e.output, "old output") << c.name;
    }
  }
}

// With no layers every header is beyond the layer count: nothing is written.
TEST(Extraction, NoLayersStopAtTheFirstHeaderAndKeepAnExistingOutput) {
  Extracted e = extract(pair(1, header(1, 1), 1), 1, {3, 2, 0}, ScanMode::kAuto, "old");
  EXPECT_EQ(e.end, "inconsistent");
  EXPECT_EQ(e.console, kInconsistency);
  EXPECT_EQ(e.output, "old");
}

TEST(Extraction, GridTooLargeIsTheMemoryShortage) {
  for (GridSize grid : {GridSize{1000, 1000, 1000}, GridSize{2147483647, 2147483647, 2147483647},
                        GridSize{536870912, 1, 1}}) {
    Extracted e = extract(pair(1, header(1, 1), 1), 1, grid, ScanMode::kAuto, "old");
    EXPECT_EQ(e.end, "memory");
    EXPECT_EQ(e.console, "STOP.  NOT ENOUGH MEMORY\r\n");
    EXPECT_EQ(e.output, "old");
  }
}

TEST(Extraction, GridValueCountTakesCountsBelowZeroAsZero) {
  std::uint64_t values = 99;
  EXPECT_TRUE(grid_value_count(-3, 5, 7, values));
  EXPECT_EQ(values, 0u);
  EXPECT_TRUE(grid_value_count(536870911, 1, 1, values));
  EXPECT_EQ(values, 536870911u);
  EXPECT_FALSE(grid_value_count(65536, 65536, 2, values));
}

TEST(Extraction, ZeroColumnsConsumeWholeFramedRecordsButRawStopsAtTheEnd) {
  HeaderFields h = header(1, 1, 0, 2);
  // Record-framed: the values record (whatever it holds) is consumed, the run completes.
  std::string framed_input = framed(header_payload(h)) + framed("anything");
  Extracted e = extract(framed_input, 1, {0, 2, 1});
  EXPECT_EQ(e.end, "written");
  EXPECT_EQ(e.output, framed(header_payload(h)) + framed(""));
  // Raw: a values read of no items at the end of the file is the end of the file.
  Extracted raw = extract(header_payload(h), 2, {0, 2, 1});
  EXPECT_EQ(raw.end, "An endfile record was detected in a READ statement (unit=10).");
}

// An output name that names the input file, by the same name, another spelling or a link, is
// refused at the output's open: the input keeps every byte.
TEST(Extraction, OutputNameOfTheInputFileIsRefusedAtTheOutputsOpen) {
  TempDir dir;
  const std::string input = pair(1, header(1, 1), 1);
  write_file(dir.file("same.ucn"), input);
  std::filesystem::create_hard_link(dir.file("same.ucn"), dir.file("hard.ucn"));
  std::filesystem::create_directory(dir.file("sub"));
  std::vector<std::string> names = {dir.file("same.ucn"), dir.path() + "/./same.ucn",
                                    dir.path() + "/sub/../same.ucn", dir.file("hard.ucn")};
  std::vector<std::string> entries = {"hard.ucn", "same.ucn", "sub"};
#ifdef _WIN32
  names.push_back(dir.file("SAME.UCN"));  // letter case names the same file
#else
  std::filesystem::create_symlink("same.ucn", dir.file("soft.ucn"));
  names.push_back(dir.file("soft.ucn"));
  entries = {"hard.ucn", "same.ucn", "soft.ucn", "sub"};
#endif
  for (const std::string& name : names) {
    const ExtractionRun run = run_extraction_on(process_disk(), dir.file("same.ucn"), name,
                                                Style::kRecordFramed, {3, 2, 1});
    EXPECT_EQ(run.end,
              "The output file is the input file; give the restart file a name of its own "
              "(unit=11).")
        << name;
    EXPECT_EQ(run.severity, Severity::kError) << name;
    EXPECT_EQ(run.statement, statement::kOpenOutput) << name;
    EXPECT_EQ(read_file(dir.file("same.ucn")), input) << name;
  }
  EXPECT_EQ(dir.entries(), entries);
}

// The disk of the process, on which the output's file has the input's file number on another
// volume, as files on two drives may have on Windows.
class OtherVolumeDisk final : public ForwardingDisk {
 public:
  OtherVolumeDisk(std::string input, std::string output)
      : input_(std::move(input)), output_(std::move(output)) {}
  PathInfo query(const std::string& path) override {
    PathInfo info = real_.query(path);
    if (path == output_ && info.identity.known) {
      const FileIdentity of_input = real_.query(input_).identity;
      info.identity.volume = of_input.volume + 1;
      info.identity.index = of_input.index;
    }
    return info;
  }

 private:
  std::string input_, output_;
};

// Two files of one number on two volumes are two files: the output is written.
TEST(Extraction, OutputOfTheInputsFileNumberOnAnotherVolumeIsWritten) {
  TempDir dir;
  const std::string input = pair(1, header(1, 1), 1);
  write_file(dir.file("in.ucn"), input);
  write_file(dir.file("out.ucn"), "old");
  OtherVolumeDisk disk(dir.file("in.ucn"), dir.file("out.ucn"));
  const ExtractionRun run = run_extraction_on(disk, dir.file("in.ucn"), dir.file("out.ucn"),
                                              Style::kRecordFramed, {3, 2, 1});
  EXPECT_EQ(run.end, "written");
  EXPECT_EQ(read_file(dir.file("out.ucn")), input);
}

// A long values record that holds, where the next pairs would lie, what looks like a pair of
// layer 2, or of layer 0: the scan passes over it inside the record, so layer 2 is never found
// and is written as zeros, whatever the early loads predicted and loaded.
TEST(Extraction, LayerThatOnlyAWrongPredictionFindsIsWrittenAsZeros) {
  const HeaderFields h = header(1, 4);
  for (std::int32_t fake_layer : {2, 0}) {
    std::string input;
    for (int time = 1; time <= 3; ++time) input += pair(1, header(1, time), seed_of(1, time));
    // Pairs are 84 bytes; the long record's payload starts at byte 308 and holds the fake pair at
    // byte 420, where a fifth pair would start.
    std::string payload = values_payload(6, seed_of(1, 4)) + std::string(88, '\0') +
                          pair(1, header(fake_layer, 9), seed_of(2, 9));
    input += framed(header_payload(h)) + framed(payload);
    ASSERT_EQ(input.size(), 508u);
    const Extracted sequential = extract(input, 1, {3, 2, 2}, ScanMode::kSequential);
    HeaderFields second = h;
    second.layer = 2;
    EXPECT_EQ(sequential.output, pair(1, h, seed_of(1, 4)) + framed(header_payload(second)) +
                                     framed(std::string(24, '\0')));
    for (ScanMode mode : {ScanMode::kSkipAhead, ScanMode::kSkipAheadHelped}) {
      EXPECT_EQ(extract(input, 1, {3, 2, 2}, mode), sequential)
          << "fake layer " << fake_layer << ", mode " << static_cast<int>(mode);
    }
  }
}

// Random concentration files with the faults that matter: several saved times, any layer order,
// truncation anywhere, stray bytes, records shorter or longer than a layer, wrong length fields.
std::string random_input(std::mt19937& rng, int style, GridSize grid) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::size_t layer_values = static_cast<std::size_t>(grid.column_count * grid.row_count);
  std::string bytes;
  // Now and then enough saved times for the read-ahead and the early loads to get going.
  const bool long_file = pick(4) == 0;
  const int pairs = long_file ? 24 + pick(60) : 1 + pick(12);
  for (int i = 0; i < pairs; ++i) {
    HeaderFields h = header(1 + pick(grid.layer_count), i, grid.column_count, grid.row_count);
    if (pick(25) == 0) h.layer = grid.layer_count + 1;
    std::string header_bytes = header_payload(h);
    std::size_t count = layer_values;
    // A fault in one pair of ten; in a long file in a few of them, so that most run to the end.
    int fault = pick(long_file ? 10 * pairs : 10);
    if (fault == 0) count = layer_values - 1 - static_cast<std::size_t>(pick(3));
    if (fault == 1) count = layer_values + 1 + static_cast<std::size_t>(pick(3000));
    std::string values = values_payload(count, static_cast<std::uint32_t>(rng()));
    if (style == 1) {
      std::string header_record =
          pick(15) == 0 ? framed(header_bytes.substr(0, 40)) : framed(header_bytes);
      std::string values_record = framed(values);
      if (fault == 2)
        values_record = int32_bytes(static_cast<std::int32_t>(values.size() + 20000)) + values;
      if (fault == 3) values_record = int32_bytes(-8) + values + int32_bytes(-8);
      bytes += header_record + values_record;
    } else {
      bytes += header_bytes + values;
    }
  }
  if (pick(3) == 0) bytes.resize(static_cast<std::size_t>(rng() % (bytes.size() + 1)));
  if (pick(4) == 0) bytes += std::string(static_cast<std::size_t>(1 + pick(5)), '\x07');
  return bytes;
}

// A change the file undergoes at one moment of the run, by another program: bytes appended, the
// file cut, or bytes rewritten. Only bytes that no read has taken yet change: the first read fills
// the buffer's first window, which every scan then reads from its copy.
std::function<void(const std::string&)> random_change(std::mt19937& rng, int style, GridSize grid) {
  const std::string more = random_input(rng, style, grid);
  const auto seed = static_cast<std::uint32_t>(rng());
  return [more, seed](const std::string& path) {
    std::string bytes = read_file(path);
    const std::size_t kept = kTransferBufferBytes;
    switch (seed % 3) {
      case 0:
        bytes += more;
        break;
      case 1:
        if (bytes.size() > kept) bytes.resize(kept + (seed / 3) % (bytes.size() - kept));
        break;
      default:
        if (bytes.size() > kept) {
          const std::size_t at = kept + (seed / 3) % (bytes.size() - kept);
          bytes.replace(at, std::min(more.size(), bytes.size() - at), more, 0,
                        std::min(more.size(), bytes.size() - at));
        }
    }
    write_file(path, bytes);
  };
}

// Runs the extraction on `input` while `change` happens to it at `moment` (changing_disk.h).
// `changed`, when given, receives the file's bytes after the change, or stays empty when the
// moment never came.
Extracted extract_changing(const std::string& input,
                           const std::function<void(const std::string&)>& change, int style,
                           GridSize grid, ScanMode mode, ChangingDisk::Moment moment,
                           std::string* changed = nullptr) {
  TempDir dir;
  const std::string path = dir.file("in.ucn");
  write_file(path, input);
  write_file(dir.file("out.ucn"), "previous output");
  ChangingDisk disk(moment, [&] { change(path); });
  ExtractionRun run =
      run_extraction_on(disk, path, dir.file("out.ucn"), static_cast<Style>(style), grid, mode);
  if (changed != nullptr) *changed = disk.changed() ? read_file(path) : "";
  return {run.end, run.statement, run.console, read_file_or_none(dir.file("out.ucn")),
          run.warnings};
}

Extracted extract_changing(const std::string& input,
                           const std::function<void(const std::string&)>& change, int style,
                           GridSize grid, ScanMode mode, ChangingDisk::When when) {
  return extract_changing(input, change, style, grid, mode, {when, 0, -1});
}

constexpr ScanMode kSkipAheadModes[] = {ScanMode::kSkipAhead, ScanMode::kSkipAheadHelped,
                                        ScanMode::kSkipAheadMapped, ScanMode::kAuto};

// The saved result of saved_header(layer, time) as a warning line names it, with the label of
// `label_time` when given.
SavedResult result_of(std::int32_t time, std::int32_t label_time = 0) {
  static std::deque<std::string> labels;  // the results' label bytes, kept for the test's run
  HeaderFields h = saved_header(1, time, 1, 1);
  if (label_time != 0) h.label = saved_header(1, label_time, 1, 1).label;
  labels.push_back(header_payload(h).substr(16, 16));
  float real;
  std::memcpy(&real, &h.real_bits, sizeof real);
  return {h.int1, h.int2, h.int3, real, labels.back()};
}

// After the write-out the layers whose final arrays came with a header of another saved result
// than the restart file's headers carry, and the layers the file never holds, are warned of,
// grouped by the saved result they hold; every scan (on its own, with the read-ahead and the early
// loads, walking the pairs in a view, as the program picks it) names the layers the plain scan
// names, on a file cut between the pairs of a saved time, one cut inside a later header, layers
// missing from the last saved times and more layers answered than the file holds.
TEST(Extraction, LayersNotOfTheHeadersSavedResultAreWarnedOfOnEveryScan) {
  using Runs = std::vector<LayerRun>;
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> after;  // the layers of the saved times after 20
    std::size_t cut;                               // header bytes of one more pair, 0: none
    std::int32_t layers;                           // answered
    std::vector<std::string> warnings;
  };
  const SavedResult t20 = result_of(20), t21 = result_of(21), t22 = result_of(22);
  const std::vector<Case> cases = {
      {"all five layers at every time", {}, 0, 5, {}},
      {"cut between the pairs of a saved time",
       {{1, 2, 3}},
       0,
       5,
       {other_result_warning(Runs{{4, 5}}, t20, t21)}},
      {"cut inside a later header, after its time",
       {},
       16,
       5,
       {other_result_warning(Runs{{1, 5}}, t20, result_of(21, 20))}},
      {"layers missing from the last saved time",
       {{1, 3}},
       0,
       5,
       {other_result_warning(Runs{{2, 2}, {4, 5}}, t20, t21)}},
      {"layers of two earlier saved times",
       {{1, 2, 3}, {1, 3}},
       0,
       5,
       {other_result_warning(Runs{{2, 2}}, t21, t22),
        other_result_warning(Runs{{4, 5}}, t20, t22)}},
      {"more layers answered than the file holds",
       {{1, 2, 3}},
       0,
       7,
       {other_result_warning(Runs{{4, 5}}, t20, t21), missing_layers_warning(Runs{{6, 7}})}},
  };
  // Layers walked in a view, and layers large enough for the read-ahead and the early loads.
  for (const GridSize shape : {GridSize{10, 10, 5}, GridSize{64, 64, 5}}) {
    for (int style : {1, 2}) {
      for (const Case& c : cases) {
        const GridSize grid = {shape.column_count, shape.row_count, c.layers};
        std::string input;
        for (std::int32_t time = 1; time <= 20; ++time) {
          for (std::int32_t layer = 1; layer <= 5; ++layer) {
            input += pair(style, header(layer, time, grid.column_count, grid.row_count),
                          seed_of(layer, time));
          }
        }
        for (std::size_t t = 0; t < c.after.size(); ++t) {
          const auto time = static_cast<std::int32_t>(21 + t);
          for (std::int32_t layer : c.after[t]) {
            input += pair(style, header(layer, time, grid.column_count, grid.row_count),
                          seed_of(layer, time));
          }
        }
        if (c.cut > 0) {
          const std::string next =
              record_in(style, header_payload(header(1, 21, grid.column_count, grid.row_count)));
          input += next.substr(0, (style == 1 ? 4 : 0) + c.cut);
        }
        const Extracted sequential = extract(input, style, grid, ScanMode::kSequential);
        ASSERT_EQ(sequential.end, "written") << c.name;
        EXPECT_EQ(sequential.warnings, c.warnings)
            << c.name << ", style " << style << ", layers of " << grid.column_count;
        for (ScanMode mode : kSkipAheadModes) {
          EXPECT_EQ(extract(input, style, grid, mode), sequential)
              << c.name << ", style " << style << ", layers of " << grid.column_count << ", mode "
              << static_cast<int>(mode);
        }
      }
    }
  }
}

// The layer count learnt from the file, on every scan, with a first guess of one layer (the grid
// grows during the scan, with the helpers' early loads running) and of more layers than the file
// holds: the restart file of the dialogue answered with the largest layer index, which is the
// count for which no header is beyond the grid and one less stops at a header; a failure the
// same as the dialogue's.
TEST(Extraction, LayersFromTheFileAreTheLargestIndexOnEveryScanWhateverTheGuess) {
  std::mt19937 rng(20270103);
  const GridSize grids[] = {{3, 2, 5}, {64, 32, 9}, {2049, 1, 4}, {50, 50, 7}, {4096, 3, 3}};
  for (int round = 0; round < 150; ++round) {
    const GridSize grid = grids[round % std::size(grids)];
    const int style = 1 + round % 2;
    const std::string input = random_input(rng, style, grid);
    const auto pair_bytes = static_cast<std::size_t>(regular_pair_bytes(
        static_cast<Style>(style),
        static_cast<std::int64_t>(layer_value_bytes(grid.column_count, grid.row_count))));
    for (ScanMode mode : {ScanMode::kSequential, ScanMode::kSkipAhead, ScanMode::kSkipAheadHelped,
                          ScanMode::kSkipAheadMapped, ScanMode::kAuto}) {
      for (std::int32_t guess : {1, grid.layer_count + 3}) {
        SCOPED_TRACE("round " + std::to_string(round) + " mode " +
                     std::to_string(static_cast<int>(mode)) + " guess " + std::to_string(guess));
        const Extracted learnt = extract(input, style, {grid.column_count, grid.row_count, guess},
                                         mode, "previous output", Layers::kFromFile);
        if (learnt.end != "written") {
          // A failure, or a header of another grid or of a layer below 1: as the dialogue with
          // more layers than any header gives.
          Extracted given = extract(input, style, {grid.column_count, grid.row_count, 1000},
                                    ScanMode::kSequential, "previous output");
          EXPECT_EQ(learnt.end, given.end);
          EXPECT_EQ(learnt.output, given.output);
          continue;
        }
        ASSERT_EQ(learnt.output.size() % pair_bytes, 0u);
        const auto layers = static_cast<std::int32_t>(learnt.output.size() / pair_bytes);
        const GridSize largest = {grid.column_count, grid.row_count, layers};
        Extracted given = extract(input, style, largest, ScanMode::kSequential, "previous output");
        EXPECT_EQ(given.end, "written");
        EXPECT_EQ(learnt.output, given.output);
        EXPECT_EQ(learnt.warnings, given.warnings);
        EXPECT_EQ(extract(input, style, {grid.column_count, grid.row_count, layers - 1},
                          ScanMode::kSequential)
                      .end,
                  "inconsistent");
      }
    }
  }
}

// Every skip-ahead scan (on the calling thread alone, with its helper threads, walking the pairs in
// a view of the file, and as the program picks it) against the plain sequential scan, on files
// that stay as they are and on files that change during the run.
TEST(Extraction, SkipAheadScanGivesExactlyWhatTheSequentialScanGives) {
  std::mt19937 rng(20261222);
  // Layers below, at and above the transfer buffer; from 16 KiB on the scan passes values by
  // moving the file position, which is where the read-ahead comes in.
  const GridSize grids[] = {{3, 2, 3},   {64, 32, 2},  {2048, 1, 2}, {2049, 1, 3},
                            {50, 50, 4}, {4096, 3, 2}, {128, 64, 3}, {96, 96, 2}};
  for (int round = 0; round < 300; ++round) {
    const GridSize grid = grids[round % std::size(grids)];
    const int style = 1 + round % 2;
    const std::string input = random_input(rng, style, grid);
    Extracted sequential = extract(input, style, grid, ScanMode::kSequential, "previous output");
    for (ScanMode mode : kSkipAheadModes) {
      Extracted skip_ahead = extract(input, style, grid, mode, "previous output");
      ASSERT_EQ(sequential, skip_ahead)
          << "round " << round << " style " << style << " mode " << static_cast<int>(mode);
    }
    if (round % 3 != 0) continue;
    const auto change = random_change(rng, style, grid);
    const Extracted changed = extract_changing(input, change, style, grid, ScanMode::kSequential,
                                               ChangingDisk::When::kAfterFirstRead);
    for (ScanMode mode : kSkipAheadModes) {
      ASSERT_EQ(changed, extract_changing(input, change, style, grid, mode,
                                          ChangingDisk::When::kAfterFirstRead))
          << "changing file, round " << round << " style " << style << " mode "
          << static_cast<int>(mode);
    }
  }
}

// The walk reads the view in parts of kViewPartBytes and gives each back before it reads the next:
// wherever a part ends inside a pair (in a length field, the header, the values), and whether that
// pair is regular or not, the walk gives the sequential scan's outcome.
TEST(Extraction, WalkAcrossTheViewsPartsGivesWhatTheSequentialScanGives) {
  for (int style : {1, 2}) {
    const std::int64_t framing = style == 1 ? 4 : 0;
    // Where in a pair a part may end: the first byte of each piece of the pair. Pairs and parts
    // are whole multiples of 4 bytes, so a part ends before a length field, never inside one.
    const std::vector<std::int64_t> starts =
        style == 1 ? std::vector<std::int64_t>{0, 4, 48, 52, 56} : std::vector<std::int64_t>{0, 44};
    std::set<std::size_t> pieces_met;
    for (std::int32_t columns = 1; columns < 3000 && pieces_met.size() < starts.size(); ++columns) {
      const std::int64_t pair_bytes = 44 + 4 * framing + 4 * std::int64_t{columns};
      const std::int64_t into_pair = kViewPartBytes % pair_bytes;
      const auto piece = static_cast<std::size_t>(
          std::upper_bound(starts.begin(), starts.end(), into_pair) - starts.begin() - 1);
      if (!pieces_met.insert(piece).second) continue;
      const GridSize grid = {columns, 1, 2};
      std::string input;
      for (std::int32_t time = 1;
           static_cast<std::int64_t>(input.size()) < 2 * kViewPartBytes + 3 * pair_bytes; ++time) {
        for (std::int32_t layer = 1; layer <= 2; ++layer)
          input += pair(style, header(layer, time, columns, 1), seed_of(layer, time));
      }
      const auto straddling = static_cast<std::size_t>(kViewPartBytes / pair_bytes * pair_bytes);
      std::string wrong = input;
      if (style == 1) {
        wrong.replace(straddling + static_cast<std::size_t>(pair_bytes) - 4, 4, int32_bytes(7));
      } else {
        wrong.replace(straddling + header_field::kColumnCount, 4, int32_bytes(columns + 1));
      }
      // The straddling pair last: its header's fields are the ones the restart file carries.
      std::string ending = input.substr(0, straddling + static_cast<std::size_t>(pair_bytes));
      for (const std::string* file : {&input, &wrong, &ending}) {
        const Extracted sequential = extract(*file, style, grid, ScanMode::kSequential);
        EXPECT_EQ(extract(*file, style, grid, ScanMode::kSkipAheadMapped), sequential)
            << "style " << style << " columns " << columns << ", part ends " << into_pair
            << " bytes into a pair" << (file == &wrong ? ", that pair wrong" : "");
        if (file != &wrong) {
          EXPECT_EQ(sequential.end, "written");
        }
      }
    }
    EXPECT_EQ(pieces_met.size(), starts.size()) << "style " << style;
  }
}

// A model that is still running appends to its file: the pairs appended after the first read are
// read like the others, whatever the scan, and the restart file holds the last pair.
TEST(Extraction, FileThatGrowsDuringTheScanIsReadToItsNewEnd) {
  std::string first, more;
  for (int time = 1; time <= 10; ++time)
    first += pair(2, header(1, time, 100, 100), seed_of(1, time));
  for (int time = 11; time <= 20; ++time)
    more += pair(2, header(1, time, 100, 100), seed_of(1, time));
  const auto append = [&](const std::string& path) { write_file(path, read_file(path) + more); };
  for (ScanMode mode : {ScanMode::kSequential, ScanMode::kSkipAhead, ScanMode::kSkipAheadHelped,
                        ScanMode::kSkipAheadMapped, ScanMode::kAuto}) {
    const Extracted e = extract_changing(first, append, 2, {100, 100, 1}, mode,
                                         ChangingDisk::When::kAfterFirstRead);
    EXPECT_EQ(e.end, "written") << static_cast<int>(mode);
    EXPECT_EQ(e.output, pair(2, header(1, 20, 100, 100), seed_of(1, 20))) << static_cast<int>(mode);
  }
}

// Another program cuts the file while the scan reads it in a view: the pages the file lost read
// as zeros instead of ending the run, and the outcome is the sequential scan's on the cut file.
TEST(Extraction, FileCutWhileItsViewIsReadEndsLikeTheSequentialScan) {
  for (int style : {1, 2}) {
    std::string input;
    for (int time = 1; time <= 400; ++time) {
      for (int layer = 1; layer <= 3; ++layer)
        input += pair(style, header(layer, time, 20, 20), seed_of(layer, time));
    }
    // A cut at a page boundary takes whole pages from the view: reading them raises the fault
    // that the view turns into zeros. Elsewhere the last page holds zeros after the cut.
    const std::size_t page_cut = input.size() / 2 / 4096 * 4096;
    // Also right before the last values record's trailing length field (record-framed), which
    // the walk must find there in the view, where it reads as zero.
    for (std::size_t cut : {std::size_t{9000}, page_cut, page_cut + 1, input.size() / 2,
                            input.size() - 3, input.size() - 4, input.size() - 4000}) {
      const auto cut_file = [cut](const std::string& path) {
        write_file(path, read_file(path).substr(0, cut));
      };
      const Extracted sequential =
          extract_changing(input, cut_file, style, {20, 20, 3}, ScanMode::kSequential,
                           ChangingDisk::When::kAfterFirstRead);
      const Extracted walked =
          extract_changing(input, cut_file, style, {20, 20, 3}, ScanMode::kSkipAheadMapped,
                           ChangingDisk::When::kAfterView);
      EXPECT_EQ(walked, sequential) << "style " << style << " cut at " << cut;
    }
  }
}

// `count` pairs of `grid` saved at times from `first_time` on, the layers 1..layer_count in turn:
// a model's file. Files of other times hold other headers and values in the same places.
std::string saved_run(int style, GridSize grid, int count, std::int32_t first_time) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    const std::int32_t layer = 1 + i % grid.layer_count;
    const std::int32_t time = first_time + i / grid.layer_count;
    bytes +=
        pair(style, header(layer, time, grid.column_count, grid.row_count), seed_of(layer, time));
  }
  return bytes;
}

// A pair that the walk over the view must not take, among regular ones or last in the file: one
// that does not fit the entered grid, though its values record has the layer's length, or whose
// length fields differ from those of a regular pair. Every skip-ahead scan gives what the
// sequential scan gives: the inconsistency message, the end of the scan at a header record cut
// short, the end of record at the values read, or the pair read as the plain scan reads it (a
// read never looks at a trailing length field).
TEST(Extraction, PairsThatAreNotRegularGiveOnEveryScanWhatTheSequentialScanGives) {
  const GridSize grid = {3, 2, 3};
  const std::string values = values_payload(6, 77);
  auto header_with = [](std::int32_t columns, std::int32_t rows, std::int32_t layer) {
    return header_payload(header(layer, 99, columns, rows));
  };
  struct Case {
    const char* name;
    std::string framed_pair, raw_pair;  // empty: no such pair in that style
    const char* sequential_end;
  };
  const std::string regular_header = header_with(3, 2, 2);
  const Case cases[] = {
      {"columns and rows swapped", framed(header_with(2, 3, 2)) + framed(values),
       header_with(2, 3, 2) + values, "inconsistent"},
      {"another row count", framed(header_with(3, 5, 2)) + framed(values),
       header_with(3, 5, 2) + values, "inconsistent"},
      {"another column count", framed(header_with(1, 2, 2)) + framed(values),
       header_with(1, 2, 2) + values, "inconsistent"},
      {"layer 0", framed(header_with(3, 2, 0)) + framed(values), header_with(3, 2, 0) + values,
       "inconsistent"},
      {"layer -1", framed(header_with(3, 2, -1)) + framed(values), header_with(3, 2, -1) + values,
       "inconsistent"},
      {"a layer beyond the count", framed(header_with(3, 2, 4)) + framed(values),
       header_with(3, 2, 4) + values, "inconsistent"},
      {"header record's leading length field 40",
       int32_bytes(40) + regular_header + int32_bytes(44) + framed(values), "", "written"},
      {"header record's trailing length field 40",
       int32_bytes(44) + regular_header + int32_bytes(40) + framed(values), "", "written"},
      {"values record's leading length field 20",
       framed(regular_header) + int32_bytes(20) + values + int32_bytes(24), "",
       "End of record was detected (unit=10)."},
      {"values record's trailing length field 7",
       framed(regular_header) + int32_bytes(24) + values + int32_bytes(7), "", "written"},
  };
  for (const Case& c : cases) {
    for (int style : {1, 2}) {
      const std::string& odd = style == 1 ? c.framed_pair : c.raw_pair;
      if (odd.empty()) continue;
      const std::string before = saved_run(style, grid, 300, 1);
      const std::string after = saved_run(style, grid, 30, 500);
      for (const std::string& input : {before + odd + after, before + odd}) {
        const bool last = input.size() == before.size() + odd.size();
        const Extracted sequential = extract(input, style, grid, ScanMode::kSequential);
        ASSERT_EQ(sequential.end, c.sequential_end) << c.name << ", style " << style;
        for (ScanMode mode : kSkipAheadModes) {
          EXPECT_EQ(extract(input, style, grid, mode), sequential)
              << c.name << ", style " << style << ", mode " << static_cast<int>(mode)
              << (last ? ", the last pair" : ", among regular pairs");
        }
      }
    }
  }
}

// A file whose reported size is 0 but which reads (files of /proc, of some network and FUSE file
// systems): the length says nothing of what it holds, and the reads' own results decide. This
// disk reports every input's length as 0 and, as the process's disk does for such a file, hands
// out no view of it; it hands out readers for helper threads.
class SizelessDisk final : public ForwardingDisk {
 public:
  PlatformResult length(Handle) override { return {0, 0}; }
  std::unique_ptr<PositionedReader> parallel_reader(Handle h) override {
    return real_.parallel_reader(h);
  }
};

TEST(Extraction, FileOfReportedSizeZeroIsReadToWhereItsReadsEnd) {
  // Layers below the transfer buffer, between it and twice it, and beyond.
  for (const GridSize grid : {GridSize{20, 20, 3}, GridSize{64, 40, 2}, GridSize{100, 50, 2}}) {
    for (int style : {1, 2}) {
      const std::string whole = saved_run(style, grid, 40, 1);
      // Whole, and cut inside the last values record (the end of file at 88).
      for (const std::string& input : {whole, whole.substr(0, whole.size() - 10)}) {
        const Extracted sequential = extract(input, style, grid, ScanMode::kSequential);
        for (ScanMode mode : kSkipAheadModes) {
          TempDir dir;
          write_file(dir.file("in.ucn"), input);
          SizelessDisk disk;
          const ExtractionRun run = run_extraction_on(disk, dir.file("in.ucn"), dir.file("out.ucn"),
                                                      static_cast<Style>(style), grid, mode);
          const Extracted e = {run.end, run.statement, run.console,
                               read_file_or_none(dir.file("out.ucn")), run.warnings};
          EXPECT_EQ(e, sequential)
              << "grid " << grid.column_count << "x" << grid.row_count << " style " << style
              << " mode " << static_cast<int>(mode) << (input.size() < whole.size() ? ", cut" : "");
        }
      }
    }
  }
}

// Another program changes the file after the scan has seen its final pairs, before their values
// are loaded or, once they are, before the final pairs are read again (a model run again, a file
// cut or still growing, a header record's length field rewritten): the final load finds a pair
// the file no longer holds as the scan saw it, or another length, and the file is scanned again
// from its start. The outcome is the sequential scan's on the changed file, never arrays of one
// version under the headers of another, nor arrays that the first scan loaded for layers the
// changed file does not hold. Small and large layers, passed or walked in a view (as the program
// walks small ones); the arrays that helpers load have a test of their own below.
TEST(Extraction, FileChangedBetweenTheScanAndTheFinalLoadIsScannedAgain) {
  struct Shape {
    GridSize grid;
    int pairs;
  };
  const Shape shapes[] = {{{7, 7, 4}, 2000}, {{100, 100, 3}, 90}};
  for (const Shape& shape : shapes) {
    const GridSize grid = shape.grid;
    const auto layer_bytes = static_cast<std::int64_t>(grid.column_count) * grid.row_count * 4;
    for (int style : {1, 2}) {
      const std::string input = saved_run(style, grid, shape.pairs, 1);
      const std::size_t pair_bytes = input.size() / static_cast<std::size_t>(shape.pairs);
      const std::string rerun = saved_run(style, grid, shape.pairs * 3 / 4, 1000);
      std::string shorter_header = input;
      shorter_header.replace(input.size() - pair_bytes, 4, int32_bytes(40));
      const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        bool framed_only;
      } changes[] = {
          {"run again", [&](const std::string& path) { write_file(path, rerun); }, false},
          {"cut between pairs",
           [&](const std::string& path) { write_file(path, input.substr(0, pair_bytes * 10)); },
           false},
          {"cut after the first pair",
           [&](const std::string& path) { write_file(path, input.substr(0, pair_bytes)); }, false},
          {"cut in a values record",
           [&](const std::string& path) {
             write_file(path, input.substr(0, input.size() - pair_bytes / 2));
           },
           false},
          {"grown", [&](const std::string& path) { write_file(path, input + rerun); }, false},
          {"the last header record's leading length field 40",
           [&](const std::string& path) { write_file(path, shorter_header); }, true},
      };
      const struct {
        const char* name;
        std::int64_t read_size;
      } moments[] = {
          {"before the final load", layer_bytes},
          {"before the pairs are read again", regular_values_offset(static_cast<Style>(style))}};
      std::vector<ScanMode> modes = {ScanMode::kSkipAhead, ScanMode::kSkipAheadMapped};
      if (layer_bytes < 16384) modes.push_back(ScanMode::kAuto);  // walked, without helpers
      for (const auto& change : changes) {
        if (change.framed_only && style != 1) continue;
        for (const auto& moment : moments) {
          for (ScanMode mode : modes) {
            std::string changed;
            const Extracted e = extract_changing(
                input, change.change, style, grid, mode,
                {ChangingDisk::When::kBeforeReadOfSize, moment.read_size, -1}, &changed);
            const std::string which = std::string(change.name) + " " + moment.name + ", columns " +
                                      std::to_string(grid.column_count) + ", style " +
                                      std::to_string(style) + ", mode " +
                                      std::to_string(static_cast<int>(mode));
            ASSERT_FALSE(changed.empty()) << which << ": the moment never came";
            EXPECT_EQ(e, extract(changed, style, grid, ScanMode::kSequential, "previous output"))
                << which;
          }
        }
      }
    }
  }
}

// A layer's final pair whose header record is longer than a header (48 bytes) is read again the
// second way: its header record, then its values record's leading length field. A change of that
// length field alone (the header, the values and the file's length as they were) is found there,
// and the file is scanned again: the restart file is the sequential scan's of the changed file
// (a values record shorter than the layer, or of a negative length: the end of the record at the
// values read), never the arrays loaded from the pair as the scan saw it.
TEST(Extraction, ValuesLengthOfAFinalPairWithALongHeaderRecordIsComparedWhenReadAgain) {
  const GridSize grid = {3, 2, 2};
  const auto layer_bytes = static_cast<std::int64_t>(grid.column_count) * grid.row_count * 4;
  const std::string before = saved_run(1, grid, 40, 1);
  const std::string long_header = header_payload(header(2, 99)) + "ABCD";
  const std::string input =
      before + framed(long_header) + framed(values_payload(6, seed_of(2, 99)));
  const std::size_t values_field_at = before.size() + long_header.size() + 2 * kLengthFieldBytes;
  ASSERT_EQ(int32_at(input, values_field_at), layer_bytes);
  ASSERT_EQ(extract(input, 1, grid, ScanMode::kSequential).end, "written");
  for (const std::int32_t length : {20, -1}) {
    const auto rewrite = [&](const std::string& path) {
      std::string bytes = input;
      bytes.replace(values_field_at, kLengthFieldBytes, int32_bytes(length));
      write_file(path, bytes);
    };
    const struct {
      const char* name;
      std::int64_t read_size;
    } moments[] = {{"before the final load", layer_bytes},
                   {"before the pairs are read again",
                    static_cast<std::int64_t>(kLengthFieldBytes + kLayerHeaderBytes)}};
    for (const auto& moment : moments) {
      for (ScanMode mode : kSkipAheadModes) {
        std::string changed;
        const Extracted e = extract_changing(
            input, rewrite, 1, grid, mode,
            {ChangingDisk::When::kBeforeReadOfSize, moment.read_size, -1}, &changed);
        const std::string which = "length " + std::to_string(length) + " " + moment.name +
                                  ", mode " + std::to_string(static_cast<int>(mode));
        ASSERT_FALSE(changed.empty()) << which << ": the moment never came";
        const Extracted expected =
            extract(changed, 1, grid, ScanMode::kSequential, "previous output");
        ASSERT_NE(expected.end, "written") << which;
        EXPECT_EQ(e, expected) << which;
      }
    }
  }
}

// A model run again rewrites its file from the start while the walk over the view stands at
// 4 MiB: the view loses what lay beyond the new end, the walk stops, and the pairs it took now
// hold the new run's headers. The file is scanned again: the restart file is the new run's.
TEST(Extraction, FileRewrittenWhileTheWalkStandsAt4MiBIsScannedAgain) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows disk hands out no view of a file, so no scan walks one there";
#endif
  const GridSize grid = {7, 7, 4};
  for (int style : {1, 2}) {
    const std::string input = saved_run(style, grid, 30000, 1);
    const std::size_t pair_bytes = input.size() / 30000;
    const auto new_pairs = static_cast<int>((std::size_t{4} << 20) / pair_bytes);
    const std::string rerun = saved_run(style, grid, new_pairs, 100000);
    const Extracted expected =
        extract(rerun, style, grid, ScanMode::kSequential, "previous output");
    ASSERT_EQ(expected.end, "written");
    for (ScanMode mode : {ScanMode::kSkipAheadMapped, ScanMode::kAuto}) {
      std::string changed;
      const Extracted e = extract_changing(
          input, [&](const std::string& path) { write_file(path, rerun); }, style, grid, mode,
          {ChangingDisk::When::kWhereTheWalkPasses, std::int64_t{4} << 20, -1}, &changed);
      ASSERT_EQ(changed, rerun) << "style " << style << ": the walk never reached 4 MiB";
      EXPECT_EQ(e, expected) << "style " << style << " mode " << static_cast<int>(mode);
    }
  }
}

// A helper loads a final array early; then the model runs again and rewrites the file in place,
// before the scan reaches the pairs that follow. The scan sees the new pairs there, so the array
// the helper loaded before (of the old run) is not taken, and the restart file is the new run's.
// And where the helpers loaded every final array as the scan saw it, a change after the scan is
// found as well: the file is rewritten before the first final pair is read again.
TEST(Extraction, ArrayLoadedEarlyFromAFileRewrittenLaterIsLoadedAgain) {
  const GridSize grid = {100, 100, 2};
  const auto layer_bytes = static_cast<std::int64_t>(grid.column_count) * grid.row_count * 4;
  for (int style : {1, 2}) {
    const std::string input = saved_run(style, grid, 200, 1);
    const auto pair_bytes = static_cast<std::int64_t>(input.size() / 200);
    const std::string rerun = saved_run(style, grid, 200, 1000);
    const Extracted expected =
        extract(rerun, style, grid, ScanMode::kSequential, "previous output");
    const auto rewrite = [&](const std::string& path) { write_file(path, rerun); };
    std::string changed;
    Extracted e = extract_changing(
        input, rewrite, style, grid, ScanMode::kSkipAheadHelped,
        {ChangingDisk::When::kAfterHelperReadOfSize, layer_bytes, 5 * pair_bytes}, &changed);
    ASSERT_EQ(changed, rerun) << "style " << style << ": no helper loaded an array";
    EXPECT_EQ(e, expected) << "style " << style << ", rewritten during the scan";
    const std::int64_t pair_read_again = regular_values_offset(static_cast<Style>(style));
    e = extract_changing(input, rewrite, style, grid, ScanMode::kSkipAheadHelped,
                         {ChangingDisk::When::kBeforeReadOfSize, pair_read_again, -1}, &changed);
    ASSERT_EQ(changed, rerun) << "style " << style << ": no final pair was read again";
    EXPECT_EQ(e, expected) << "style " << style << ", rewritten after the scan";
  }
}

}  // namespace
}  // namespace finalcon
