// The extraction of a double-precision (newer generation) concentration file into the
// initial-concentration form its model reads, and of a classic file into that form: the outputs
// checked by the tests' own reader of the layout (support/stream_records.h), on every scan.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <random>

#include "extract/restart_files.h"
#include "report/statements.h"
#include "support/changing_disk.h"
#include "support/extraction_run.h"
#include "support/records.h"
#include "support/stream_records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

constexpr ScanMode kEveryMode[] = {ScanMode::kSequential, ScanMode::kSkipAhead,
                                   ScanMode::kSkipAheadHelped, ScanMode::kSkipAheadMapped,
                                   ScanMode::kAuto};

struct Initial {
  std::string end;
  int statement = 0;
  std::vector<std::string> files;  // the output files afterwards, "(none)" when missing
  std::vector<std::string> warnings;
  int temporaries = 0;
  bool operator==(const Initial&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Initial& e) {
  os << e.end << " @" << e.statement;
  for (const std::string& f : e.files) os << " file=" << f.size();
  for (const std::string& line : e.warnings) os << "\n  " << line;
  return os;
}

Initial collect(const ExtractionRun& run, TempDir& dir, RestartForm form, std::int32_t layers) {
  Initial e{run.end, run.statement, {}, run.warnings, 0};
  for (const std::string& name : restart_file_names(dir.file("restart.bin"), form, layers)) {
    e.files.push_back(file_exists(name) ? read_file(name) : "(none)");
  }
  for (const std::string& name : dir.entries()) e.temporaries += name.starts_with(".fc-") ? 1 : 0;
  return e;
}

// Runs the extraction of `input` (of `layout`) into restart.bin in `form`.
Initial extract_initial(const std::string& input, Layout layout, GridSize grid, ScanMode mode,
                        RestartForm form = RestartForm::kInitialRecord,
                        const std::string& old_output = "") {
  TempDir dir;
  write_file(dir.file("in.ucn"), input);
  for (const std::string& name :
       restart_file_names(dir.file("restart.bin"), form, grid.layer_count)) {
    if (!old_output.empty()) write_file(name, old_output);
  }
  const ExtractionRun run = run_initial_extraction_on(
      process_disk(), dir.file("in.ucn"), dir.file("restart.bin"), layout, form, grid, mode);
  EXPECT_EQ(read_file(dir.file("in.ucn")), input) << "the input file changed";
  return collect(run, dir, form, grid.layer_count);
}

Initial extract_initial_changing(const std::string& input,
                                 const std::function<void(const std::string&)>& change,
                                 GridSize grid, ScanMode mode, ChangingDisk::Moment moment,
                                 std::string* changed = nullptr) {
  TempDir dir;
  const std::string path = dir.file("in.ucn");
  write_file(path, input);
  ChangingDisk disk(moment, [&] { change(path); });
  const ExtractionRun run =
      run_initial_extraction_on(disk, path, dir.file("restart.bin"), Layout::kDoubleStream,
                                RestartForm::kInitialRecord, grid, mode);
  if (changed != nullptr) *changed = disk.changed() ? read_file(path) : "";
  return collect(run, dir, RestartForm::kInitialRecord, grid.layer_count);
}

std::uint64_t seed_of(std::int32_t layer, std::int32_t time) {
  return static_cast<std::uint64_t>(layer) * 1000000 + static_cast<std::uint64_t>(time) * 1000;
}

// A run of `times` saved times of every layer of m1 x m2 cells, the layers in the order given.
std::string stream_run(std::int32_t m1, std::int32_t m2, const std::vector<std::int32_t>& layers,
                       int times, int first_time = 1) {
  std::string bytes;
  for (int time = first_time; time < first_time + times; ++time) {
    for (std::int32_t layer : layers) {
      bytes += stream_pair(stream_saved(time, m1, m2, layer), seed_of(layer, time));
    }
  }
  return bytes;
}

// The one-record file expected: the header of the last header read with m1 = N, m2 = m3 = 1, and
// each layer's values in layer order.
std::string expected_record(const StreamFields& last, const std::vector<std::string>& layers) {
  std::string values;
  for (const std::string& layer : layers) values += layer;
  StreamFields h = last;
  h.m1 = static_cast<std::int32_t>(values.size() / 8);
  h.m2 = h.m3 = 1;
  return stream_header_bytes(h) + values;
}

// Structured, vertex and unstructured grids: the last array of each layer, in the one-record form
// of exactly 52 + 8 N bytes and in the layered form of 52 + 8 x (cells of a layer) bytes a file
// with m1, m2, m3 = columns, rows, layer; on every scan, small and large layers.
TEST(StreamExtraction, LastArrayOfEveryLayerInBothFormsOfTheInitialConcentrationFile) {
  struct Case {
    const char* name;
    GridSize grid;
    std::vector<std::int32_t> order;  // of the layers at each saved time
    int times;
  };
  const Case cases[] = {
      {"structured 4 x 3 x 3", structured_grid(4, 3, 3), {1, 2, 3}, 5},
      {"structured, layers out of order", structured_grid(4, 3, 3), {3, 1, 2}, 4},
      {"vertex 6 cells x 2 layers", vertex_grid(6, 2), {1, 2}, 30},
      {"unstructured 7 nodes", unstructured_grid(7), {1}, 28},
      {"unstructured 1 node", unstructured_grid(1), {1}, 28},
      {"structured 100 x 90 x 2", structured_grid(100, 90, 2), {1, 2}, 6},
  };
  for (const Case& c : cases) {
    const GridSize g = c.grid;
    const std::string input = stream_run(g.column_count, g.row_count, c.order, c.times);
    const std::size_t cells = static_cast<std::size_t>(g.column_count) * g.row_count;
    const StreamFields last = stream_saved(c.times, g.column_count, g.row_count, c.order.back());
    std::vector<std::string> layers;
    for (std::int32_t k = 1; k <= g.layer_count; ++k) {
      layers.push_back(stream_values(cells, seed_of(k, c.times)));
    }
    for (ScanMode mode : kEveryMode) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(static_cast<int>(mode)));
      const Initial one = extract_initial(input, Layout::kDoubleStream, g, mode);
      EXPECT_EQ(one.end, "written");
      EXPECT_TRUE(one.warnings.empty());
      ASSERT_EQ(one.files.size(), 1u);
      EXPECT_EQ(one.files[0], expected_record(last, layers));
      const InitialFile read = read_initial_file(one.files[0], cells * g.layer_count);
      EXPECT_EQ(read.header.kstp, c.times);
      EXPECT_EQ(read.header.kper, 100 + c.times);
      EXPECT_EQ(read.header.totim_bits, std::bit_cast<std::uint64_t>(10.0 * c.times));
      EXPECT_EQ(read.header.m1, static_cast<std::int32_t>(cells) * g.layer_count);
      EXPECT_EQ(one.temporaries, 0);

      const Initial layered =
          extract_initial(input, Layout::kDoubleStream, g, mode, RestartForm::kInitialLayered);
      EXPECT_EQ(layered.end, "written");
      ASSERT_EQ(layered.files.size(), static_cast<std::size_t>(g.layer_count));
      for (std::int32_t k = 1; k <= g.layer_count; ++k) {
        const std::string& file = layered.files[static_cast<std::size_t>(k - 1)];
        StreamFields h = last;
        h.m1 = g.column_count;
        h.m2 = g.row_count;
        h.m3 = k;
        EXPECT_EQ(file, stream_header_bytes(h) + layers[static_cast<std::size_t>(k - 1)]) << k;
        EXPECT_EQ(file.size(), 52 + 8 * cells) << k;
      }
    }
  }
}

TEST(StreamExtraction, LayeredFilesAreNamedWithTheLayerBeforeTheExtension) {
  EXPECT_EQ(layered_file_name("restart.bin", 1), "restart.L1.bin");
  EXPECT_EQ(layered_file_name("run.d/restart", 12), "run.d/restart.L12");
  EXPECT_EQ(layered_file_name("run.d\\restart", 2), "run.d\\restart.L2");
  EXPECT_EQ(layered_file_name("a/.hidden", 3), "a/.hidden.L3");
  EXPECT_EQ(layered_file_name("a/b.c.bin", 4), "a/b.c.L4.bin");
  EXPECT_EQ(griddata_block({"restart.bin"}, false),
            "BEGIN GRIDDATA\n  STRT\n    OPEN/CLOSE restart.bin (BINARY)\nEND GRIDDATA\n");
  EXPECT_EQ(griddata_block({"r.L1.bin", "my run's r.L2.bin"}, true),
            "BEGIN GRIDDATA\n  STRT LAYERED\n    OPEN/CLOSE r.L1.bin (BINARY)\n"
            "    OPEN/CLOSE 'my run''s r.L2.bin' (BINARY)\nEND GRIDDATA\n");
  EXPECT_EQ(griddata_block({"tab\tr.bin"}, false),
            "BEGIN GRIDDATA\n  STRT\n    OPEN/CLOSE 'tab\tr.bin' (BINARY)\nEND GRIDDATA\n");
}

// Inactive (1e30) and dry (-1e30) cells, NaNs, zeros of both signs and the smallest subnormal are
// values like every other: copied bit for bit, as is the header's text of any bytes.
TEST(StreamExtraction, EveryValueAndTheTextComeBackBitForBit) {
  const std::uint64_t odd[] = {std::bit_cast<std::uint64_t>(1e30),
                               std::bit_cast<std::uint64_t>(-1e30),
                               0x7ff8000000000001u,  // a quiet NaN with a payload
                               0x7ff0000000000001u,  // a signalling NaN
                               0x8000000000000000u,  // -0
                               1u};                  // the smallest subnormal
  StreamFields h = stream_saved(3, 6, 1, 1);
  h.text = std::string("CONC\0\xff\x80 TEXT   \x01", 16);
  std::string values;
  for (std::uint64_t v : odd) values += le64(v);
  const std::string input = stream_header_bytes(h) + values;
  for (ScanMode mode : kEveryMode) {
    const Initial e = extract_initial(input, Layout::kDoubleStream, unstructured_grid(6), mode);
    EXPECT_EQ(e.end, "written");
    StreamFields out = h;
    out.m1 = 6;
    EXPECT_EQ(e.files.at(0), stream_header_bytes(out) + values) << static_cast<int>(mode);
  }
}

// A file cut inside a header after its first pair ends the scan there: the restart is of the
// pairs before, under the last whole header (the cut one's fields are not carried). Cut inside
// values, the values read reports the end of the file and nothing is written; cut between pairs
// is a file that ends there. The same on every scan.
TEST(StreamExtraction, CutFilesEndAsTheSequentialScanEndsThem) {
  const GridSize g = structured_grid(5, 4, 2);
  const std::string whole = stream_run(5, 4, {1, 2}, 6);
  const std::size_t pair = 52 + 8 * 20;
  const std::string end_of_file = "An endfile record was detected in a READ statement (unit=10).";
  std::vector<std::string> time5 = {stream_values(20, seed_of(1, 5)),
                                    stream_values(20, seed_of(2, 5))};
  std::vector<std::string> mixed = {stream_values(20, seed_of(1, 6)),
                                    stream_values(20, seed_of(2, 5))};
  struct Case {
    const char* name;
    std::size_t cut;
    std::string end;
    int statement;
    std::string output;
  };
  const Case cases[] = {
      {"between pairs", 10 * pair, "written", 0, expected_record(stream_saved(5, 5, 4, 2), time5)},
      {"inside a header, its text", 10 * pair + 30, "written", 0,
       expected_record(stream_saved(5, 5, 4, 2), time5)},
      {"inside a header, its first field", 10 * pair + 2, "written", 0,
       expected_record(stream_saved(5, 5, 4, 2), time5)},
      {"inside the last values", 11 * pair + 52 + 8 * 7, end_of_file, statement::kReadLayerValues,
       "old"},
      {"inside the first header", 30, end_of_file, statement::kReadLayerHeader, "old"},
      {"after the last layer 1", 11 * pair, "written", 0,
       expected_record(stream_saved(6, 5, 4, 1), mixed)},
  };
  for (const Case& c : cases) {
    for (ScanMode mode : kEveryMode) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(static_cast<int>(mode)));
      const Initial e = extract_initial(whole.substr(0, c.cut), Layout::kDoubleStream, g, mode,
                                        RestartForm::kInitialRecord, "old");
      EXPECT_EQ(e.end, c.end);
      EXPECT_EQ(e.statement, c.statement);
      EXPECT_EQ(e.files.at(0), c.output);
      EXPECT_EQ(e.temporaries, 0);
    }
  }
}

// A header of another shape (another grid, a layer beyond the count, the 0 of no layer) stops the
// scan with the inconsistency, and no file is written or replaced, in either form: a header last
// in the file, and one of a whole pair among regular ones (where the walk over a view meets it).
TEST(StreamExtraction, HeaderThatDoesNotFitIsTheInconsistencyAndWritesNothing) {
  const StreamFields bad[] = {stream_saved(2, 5, 3, 1), stream_saved(2, 4, 3, 1),
                              stream_saved(2, 4, 4, 3), stream_saved(2, 4, 4, 0)};
  for (const StreamFields& b : bad) {
    const std::string first = stream_pair(stream_saved(1, 4, 4, 1), 1);
    const std::string inputs[] = {first + stream_header_bytes(b),
                                  first + stream_pair(b, 2) + stream_run(4, 4, {1, 2}, 20, 3)};
    for (const std::string& input : inputs) {
      for (RestartForm form : {RestartForm::kInitialRecord, RestartForm::kInitialLayered}) {
        for (ScanMode mode : kEveryMode) {
          const Initial e = extract_initial(input, Layout::kDoubleStream, structured_grid(4, 4, 2),
                                            mode, form, "old");
          EXPECT_EQ(e.end, "inconsistent")
              << b.m1 << " " << b.m2 << " " << b.m3 << ", " << input.size() << " bytes, mode "
              << static_cast<int>(mode);
          for (const std::string& f : e.files) EXPECT_EQ(f, "old");
        }
      }
    }
  }
}

// Layers whose last array is of another saved time are named by that time's TOTIM, KSTP, KPER
// and PERTIM; layers the file never holds are written as zeros and named too.
TEST(StreamExtraction, LayersOfAnotherTimeAndMissingLayersAreWarnedOfOnEveryScan) {
  // Times 1-3 hold layers 1-3, time 4 layer 2 only; layer 4 never.
  std::string input = stream_run(3, 2, {1, 2, 3}, 3) + stream_run(3, 2, {2}, 1, 4);
  for (ScanMode mode : kEveryMode) {
    for (RestartForm form : {RestartForm::kInitialRecord, RestartForm::kInitialLayered}) {
      const Initial e =
          extract_initial(input, Layout::kDoubleStream, structured_grid(3, 2, 4), mode, form);
      EXPECT_EQ(e.end, "written");
      const std::string by = form == RestartForm::kInitialRecord
                                 ? "the restart file's header gives."
                                 : "the restart files' headers give.";
      EXPECT_EQ(e.warnings,
                (std::vector<std::string>{
                    "Warning: layers 1, 3 hold the arrays of time 30 (step 3, period 103, period "
                    "time 1.5), not those of time 40 (step 4, period 104, period time 2) that " +
                        by,
                    "Warning: layer 4 is not in the input file; it was written with zero "
                    "values."}))
          << static_cast<int>(mode);
      if (form == RestartForm::kInitialRecord) {
        EXPECT_EQ(e.files.at(0),
                  expected_record(stream_saved(4, 3, 2, 2),
                                  {stream_values(6, seed_of(1, 3)), stream_values(6, seed_of(2, 4)),
                                   stream_values(6, seed_of(3, 3)), std::string(48, '\0')}));
      }
    }
  }
}

// A grid that learns its layers from the file (as the command line runs it without --layers)
// writes the layers the file holds, whatever its first guess: one below them, which the grid
// grows from by doubling beyond them, and one above them. The files are exactly those of the
// layer count given, in both forms, on every scan, of a double stream and of a classic file.
TEST(StreamExtraction, LayersLearntFromTheFileAreWrittenWhateverTheFirstGuess) {
  // Time 1 holds layers 1 and 2, times 2 and 3 layers 1 to 3: a guess of 2 grows to 4 layers.
  std::string classic;
  for (std::int32_t time = 1; time <= 3; ++time) {
    for (std::int32_t layer = 1; layer <= (time == 1 ? 2 : 3); ++layer) {
      classic += pair(1, saved_header(layer, time, 3, 2),
                      static_cast<std::uint32_t>(seed_of(layer, time)));
    }
  }
  const struct {
    Layout layout;
    std::string input;
  } inputs[] = {
      {Layout::kDoubleStream, stream_run(3, 2, {1, 2}, 1) + stream_run(3, 2, {1, 2, 3}, 2, 2)},
      {Layout::kClassicFramed, classic},
  };
  for (const auto& in : inputs) {
    for (RestartForm form : {RestartForm::kInitialRecord, RestartForm::kInitialLayered}) {
      const Initial given = extract_initial(in.input, in.layout, structured_grid(3, 2, 3),
                                            ScanMode::kSequential, form);
      ASSERT_EQ(given.end, "written");
      ASSERT_EQ(given.files.at(0).size(),
                form == RestartForm::kInitialRecord ? 52u + 8 * 18 : 52u + 8 * 6);
      std::vector<std::string> names = {"in.ucn"};
      for (const std::string& name : restart_file_names("restart.bin", form, 3))
        names.push_back(name);
      std::sort(names.begin(), names.end());
      for (std::int32_t guess : {1, 2, 6}) {
        for (ScanMode mode : kEveryMode) {
          SCOPED_TRACE(std::string(layout_name(in.layout)) + ", guess " + std::to_string(guess) +
                       ", mode " + std::to_string(static_cast<int>(mode)) +
                       (form == RestartForm::kInitialRecord ? ", one record" : ", layered"));
          TempDir dir;
          write_file(dir.file("in.ucn"), in.input);
          const ExtractionRun run = run_initial_extraction_on(
              process_disk(), dir.file("in.ucn"), dir.file("restart.bin"), in.layout, form,
              structured_grid(3, 2, guess), mode, Layers::kFromFile);
          EXPECT_EQ(collect(run, dir, form, 3), given);
          EXPECT_EQ(dir.entries(), names);
        }
      }
    }
  }
}

// A grid whose bytes no signed 32-bit count holds (2^28 values of 8 bytes, though as many 4-byte
// values would fit) is the memory shortage, given or reached while learning the layers from
// the file (a header of layer 256 of 2^20 cells), and nothing is written.
TEST(StreamExtraction, GridOfMoreBytesThanASigned32BitCountIsTheMemoryShortage) {
  const std::string small = stream_pair(stream_saved(1, 3, 2, 1), 1);
  for (GridSize g : {unstructured_grid(268435456), structured_grid(16384, 16384, 1),
                     structured_grid(8192, 8192, 4)}) {
    const Initial e = extract_initial(small, Layout::kDoubleStream, g, ScanMode::kAuto,
                                      RestartForm::kInitialRecord, "old");
    EXPECT_EQ(e.end, "memory") << g.column_count << " x " << g.row_count << " x " << g.layer_count;
    EXPECT_EQ(e.files.at(0), "old");
  }
  for (ScanMode mode : {ScanMode::kSequential, ScanMode::kAuto}) {
    TempDir dir;
    write_file(dir.file("in.ucn"), stream_header_bytes(stream_saved(1, 1024, 1024, 256)));
    const ExtractionRun run = run_initial_extraction_on(
        process_disk(), dir.file("in.ucn"), dir.file("restart.bin"), Layout::kDoubleStream,
        RestartForm::kInitialRecord, structured_grid(1024, 1024, 1), mode, Layers::kFromFile);
    EXPECT_EQ(run.end, "memory") << static_cast<int>(mode);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.ucn"});
  }
}

// A file that another program changes after the scan has seen its pairs (run again, cut, grown)
// is scanned again from its start: every skip-ahead scan gives the sequential scan's restart of
// the changed file. Small layers (walked in a view) and large ones (passed over).
TEST(StreamExtraction, FileChangedBetweenTheScanAndTheFinalLoadIsScannedAgain) {
  struct Shape {
    GridSize grid;
    int times;
  };
  const Shape shapes[] = {{structured_grid(5, 5, 3), 300}, {structured_grid(80, 80, 2), 40}};
  for (const Shape& shape : shapes) {
    const GridSize g = shape.grid;
    std::vector<std::int32_t> order;
    for (std::int32_t k = 1; k <= g.layer_count; ++k) order.push_back(k);
    const std::string input = stream_run(g.column_count, g.row_count, order, shape.times);
    const std::string rerun = stream_run(g.column_count, g.row_count, order, shape.times / 2, 5000);
    const std::size_t pair = 52 + 8 * static_cast<std::size_t>(g.column_count) * g.row_count;
    const std::int64_t layer_bytes = static_cast<std::int64_t>(pair) - 52;
    const struct {
      const char* name;
      std::function<void(const std::string&)> change;
    } changes[] = {
        {"run again", [&](const std::string& path) { write_file(path, rerun); }},
        {"cut between pairs",
         [&](const std::string& path) { write_file(path, input.substr(0, pair * 7)); }},
        {"cut in values",
         [&](const std::string& path) { write_file(path, input.substr(0, input.size() - 30)); }},
        {"grown", [&](const std::string& path) { write_file(path, input + rerun); }},
    };
    std::vector<ScanMode> modes = {ScanMode::kSkipAhead, ScanMode::kSkipAheadMapped};
    if (layer_bytes < 16384) modes.push_back(ScanMode::kAuto);  // walked, without helpers
    for (const auto& change : changes) {
      for (ScanMode mode : modes) {
        std::string changed;
        const Initial e = extract_initial_changing(
            input, change.change, g, mode, {ChangingDisk::When::kBeforeReadOfSize, layer_bytes, -1},
            &changed);
        const std::string which = std::string(change.name) + ", columns " +
                                  std::to_string(g.column_count) + ", mode " +
                                  std::to_string(static_cast<int>(mode));
        ASSERT_FALSE(changed.empty()) << which << ": the moment never came";
        EXPECT_EQ(e, extract_initial(changed, Layout::kDoubleStream, g, ScanMode::kSequential))
            << which;
      }
    }
  }
}

// A model run again rewrites its file from the start while the walk over the view stands at
// 4 MiB: the view loses what lay beyond the new end, the walk stops, and the pairs it took now
// hold the new run's headers. The file is scanned again: the restart file is the new run's.
TEST(StreamExtraction, FileRewrittenWhileTheWalkStandsAt4MiBIsScannedAgain) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows disk hands out no view of a file, so no scan walks one there";
#endif
  const GridSize g = structured_grid(7, 7, 4);
  const std::vector<std::int32_t> order = {1, 2, 3, 4};
  const std::string input = stream_run(7, 7, order, 7500);
  const std::size_t pair = 52 + 8 * 49;
  const auto new_times = static_cast<int>((std::size_t{4} << 20) / pair / order.size());
  const std::string rerun = stream_run(7, 7, order, new_times, 100000);
  const Initial expected = extract_initial(rerun, Layout::kDoubleStream, g, ScanMode::kSequential);
  ASSERT_EQ(expected.end, "written");
  for (ScanMode mode : {ScanMode::kSkipAheadMapped, ScanMode::kAuto}) {
    std::string changed;
    const Initial e = extract_initial_changing(
        input, [&](const std::string& path) { write_file(path, rerun); }, g, mode,
        {ChangingDisk::When::kWhereTheWalkPasses, std::int64_t{4} << 20, -1}, &changed);
    ASSERT_EQ(changed, rerun) << "mode " << static_cast<int>(mode)
                              << ": the walk never reached 4 MiB";
    EXPECT_EQ(e, expected) << "mode " << static_cast<int>(mode);
  }
}

// The process's disk, counting the bytes that reads of files ask for; a view's bytes are read
// in memory, not through it.
class CountedReads final : public ForwardingDisk {
 public:
  PlatformResult read(Handle h, void* data, std::size_t size) override {
    bytes += size;
    return real_.read(h, data, size);
  }
  PlatformResult read_at(Handle h, void* data, std::size_t size, std::int64_t offset) override {
    bytes += size;
    return real_.read_at(h, data, size, offset);
  }
  std::unique_ptr<MappedView> map(Handle h) override { return real_.map(h); }
  std::uint64_t bytes = 0;
};

// A scan that walks the pairs of small layers in a view of the file takes them there, in every
// layout: of a file of 30000 pairs, its reads ask for less than a tenth, and the restart file is
// the sequential scan's.
TEST(StreamExtraction, PairsOfSmallLayersAreWalkedInTheViewInEveryLayout) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows disk hands out no view of a file, so no scan walks one there";
#endif
  const GridSize g = structured_grid(7, 7, 4);
  for (Layout layout : {Layout::kClassicFramed, Layout::kClassicRaw, Layout::kDoubleStream}) {
    SCOPED_TRACE(layout_name(layout));
    std::string input;
    for (std::int32_t time = 1; time <= 7500; ++time) {
      for (std::int32_t layer = 1; layer <= 4; ++layer) {
        input += is_classic(layout)
                     ? pair(static_cast<int>(record_style(layout)), saved_header(layer, time, 7, 7),
                            static_cast<std::uint32_t>(seed_of(layer, time)))
                     : stream_pair(stream_saved(time, 7, 7, layer), seed_of(layer, time));
      }
    }
    TempDir dir;
    write_file(dir.file("in.ucn"), input);
    CountedReads disk;
    const ExtractionRun run =
        run_initial_extraction_on(disk, dir.file("in.ucn"), dir.file("restart.bin"), layout,
                                  RestartForm::kInitialRecord, g, ScanMode::kSkipAheadMapped);
    EXPECT_EQ(run.end, "written");
    EXPECT_LT(disk.bytes, input.size() / 10) << "of " << input.size();
    EXPECT_EQ(collect(run, dir, RestartForm::kInitialRecord, g.layer_count),
              extract_initial(input, layout, g, ScanMode::kSequential));
  }
}

// Random files of regular and irregular pairs (another grid, a layer beyond the count, a cut
// end): every scan gives exactly the sequential scan's outcome and files.
TEST(StreamExtraction, EveryScanGivesExactlyWhatTheSequentialScanGives) {
  std::mt19937 rng(29);
  const GridSize grids[] = {structured_grid(3, 2, 3), vertex_grid(40, 4), unstructured_grid(9),
                            structured_grid(64, 40, 2), structured_grid(1100, 1, 3)};
  for (int round = 0; round < 120; ++round) {
    const GridSize g = grids[round % std::size(grids)];
    std::string input;
    const int pairs = 1 + static_cast<int>(rng() % 200);
    for (int i = 0; i < pairs; ++i) {
      std::int32_t layer = 1 + static_cast<std::int32_t>(rng() % g.layer_count);
      std::int32_t m1 = g.column_count;
      if (rng() % 150 == 0) layer = g.layer_count + 1;
      if (rng() % 150 == 0) m1 += 1;
      input += stream_pair(stream_saved(i, m1, g.row_count, layer), rng());
    }
    if (rng() % 3 == 0) input.resize(input.size() - rng() % (input.size() / 2 + 1));
    const RestartForm form =
        round % 2 == 0 ? RestartForm::kInitialRecord : RestartForm::kInitialLayered;
    const Initial sequential =
        extract_initial(input, Layout::kDoubleStream, g, ScanMode::kSequential, form, "old");
    for (ScanMode mode : kEveryMode) {
      ASSERT_EQ(extract_initial(input, Layout::kDoubleStream, g, mode, form, "old"), sequential)
          << "round " << round << " mode " << static_cast<int>(mode);
    }
  }
}

// Without a layer count (the command line without --layers) the layers are learned from the file:
// the grid is reserved for the first saved time's layers and grows (to twice its layers, or to the
// index) where a later pair has a layer beyond them. The one record then holds exactly the layers
// found, 52 + 8 N bytes with m1 = N, not the layers the grid grew to; the layered form one file a
// layer found. From a double stream and from a classic file of either style, on every scan.
TEST(StreamExtraction, GridGrownForLayersLearnedFromTheFileWritesExactlyTheLayersFound) {
  struct Case {
    const char* name;
    std::int32_t first_guess;  // the first saved time's layers
    std::vector<std::vector<std::int32_t>> times;
    std::int32_t found;  // the largest layer index
  };
  const Case cases[] = {
      {"a third layer after two saved times of two (the grid grows to 4)",
       2,
       {{1, 2}, {1, 2}, {1, 2, 3}},
       3},
      {"five layers from a guess of one (the grid grows to 8)", 1, {{1, 2, 3, 4, 5}}, 5},
  };
  const std::int32_t columns = 3, rows = 2, cells = columns * rows;
  for (const Case& c : cases) {
    std::string stream;
    std::string classic[2];
    int time = 0;
    std::map<std::int32_t, std::string> last_values;
    for (const std::vector<std::int32_t>& layers : c.times) {
      ++time;
      for (std::int32_t layer : layers) {
        stream += stream_pair(stream_saved(time, columns, rows, layer), seed_of(layer, time));
        last_values[layer] = stream_values(cells, seed_of(layer, time));
        for (int style : {1, 2}) {
          classic[style - 1] += pair(style, saved_header(layer, time, columns, rows),
                                     static_cast<std::uint32_t>(layer));
        }
      }
    }
    std::vector<std::string> layers;
    for (std::int32_t k = 1; k <= c.found; ++k) layers.push_back(last_values[k]);
    const StreamFields last = stream_saved(time, columns, rows, c.times.back().back());
    const struct {
      Layout layout;
      const std::string& input;
    } inputs[] = {{Layout::kDoubleStream, stream},
                  {Layout::kClassicFramed, classic[0]},
                  {Layout::kClassicRaw, classic[1]}};
    for (const auto& in : inputs) {
      for (ScanMode mode : kEveryMode) {
        SCOPED_TRACE(std::string(c.name) + ", " + layout_name(in.layout) + ", mode " +
                     std::to_string(static_cast<int>(mode)));
        for (RestartForm form : {RestartForm::kInitialRecord, RestartForm::kInitialLayered}) {
          TempDir dir;
          write_file(dir.file("in.ucn"), in.input);
          const ExtractionRun run = run_initial_extraction_on(
              process_disk(), dir.file("in.ucn"), dir.file("restart.bin"), in.layout, form,
              {columns, rows, c.first_guess}, mode, Layers::kFromFile);
          ASSERT_EQ(run.end, "written");
          const std::vector<std::string> names =
              restart_file_names(dir.file("restart.bin"), form, c.found);
          if (form == RestartForm::kInitialLayered) {
            EXPECT_FALSE(file_exists(layered_file_name(dir.file("restart.bin"), c.found + 1)));
            for (const std::string& name : names) {
              EXPECT_EQ(read_file(name).size(), 52u + 8 * cells) << name;
            }
            continue;
          }
          const std::string record = read_file(names.at(0));
          ASSERT_EQ(record.size(), 52u + 8 * static_cast<std::size_t>(cells * c.found));
          const InitialFile read =
              read_initial_file(record, static_cast<std::size_t>(cells * c.found));
          EXPECT_EQ(read.header.m1, cells * c.found);
          EXPECT_EQ(read.header.m2, 1);
          EXPECT_EQ(read.header.m3, 1);
          if (in.layout == Layout::kDoubleStream) {
            EXPECT_EQ(record, expected_record(last, layers));
          }
        }
      }
    }
  }
}

// A classic file written in the double stream's form: each 32-bit value widened exactly to the
// 64-bit real of the same number (a NaN keeps its sign and payload, in the top bits, and comes out
// quiet); KSTP, KPER the classic header's 2nd and 3rd integers, PERTIM = TOTIM its time widened,
// TEXT its label. Both styles, every scan, both forms.
TEST(StreamExtraction, ClassicFileForTheDoubleStreamIsWidenedExactly) {
  struct Widened {
    std::uint32_t from;
    std::uint64_t to;
  };
  const Widened values[] = {
      {std::bit_cast<std::uint32_t>(1e30f), 0x46293e5940000000u},  // 1.0000000150474662e30
      {std::bit_cast<std::uint32_t>(-1e30f), 0xc6293e5940000000u},
      {std::bit_cast<std::uint32_t>(0.1f), 0x3fb99999a0000000u},
      {0x80000000u, 0x8000000000000000u},  // -0
      {0x00000001u, 0x36a0000000000000u},  // the smallest subnormal, 2^-149
      {0x7f800000u, 0x7ff0000000000000u},  // infinity
      {0x7fc00001u, 0x7ff8000020000000u},  // a quiet NaN: its payload kept
      {0xffc12345u, 0xfff82468a0000000u},  // a negative one
      {0x7f800001u, 0x7ff8000020000000u},  // a signalling NaN: quiet, its payload kept
  };
  const std::int32_t cells = 9;
  for (int style : {1, 2}) {
    const Layout layout = layout_of(static_cast<Style>(style));
    HeaderFields h1 = saved_header(1, 4, 3, 3), h2 = saved_header(2, 4, 3, 3);
    h2.real_bits = std::bit_cast<std::uint32_t>(0.1f);
    h2.label = "CONCENTRATION";
    std::string first_values, second_values, wide_first, wide_second;
    for (const Widened& w : values) {
      first_values += uint32_bytes(w.from);
      wide_first += le64(w.to);
    }
    for (std::int32_t i = 0; i < cells; ++i) {
      second_values += uint32_bytes(static_cast<std::uint32_t>(0x3f800000 + i));
      wide_second += le64(std::bit_cast<std::uint64_t>(
          static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(0x3f800000 + i)))));
    }
    const std::string input =
        record_in(style, header_payload(h1)) + record_in(style, first_values) +
        record_in(style, header_payload(h2)) + record_in(style, second_values);
    StreamFields expected;
    expected.kstp = h2.int2;
    expected.kper = h2.int3;
    expected.pertim_bits = expected.totim_bits = 0x3fb99999a0000000u;
    expected.text = "CONCENTRATION   ";
    for (ScanMode mode : kEveryMode) {
      SCOPED_TRACE("style " + std::to_string(style) + ", mode " +
                   std::to_string(static_cast<int>(mode)));
      const Initial one = extract_initial(input, layout, structured_grid(3, 3, 2), mode);
      EXPECT_EQ(one.end, "written");
      StreamFields h = expected;
      h.m1 = 18;
      h.m2 = h.m3 = 1;
      EXPECT_EQ(one.files.at(0), stream_header_bytes(h) + wide_first + wide_second);
      const Initial layered = extract_initial(input, layout, structured_grid(3, 3, 2), mode,
                                              RestartForm::kInitialLayered);
      h.m1 = h.m2 = 3;
      h.m3 = 1;
      EXPECT_EQ(layered.files.at(0), stream_header_bytes(h) + wide_first);
      h.m3 = 2;
      EXPECT_EQ(layered.files.at(1), stream_header_bytes(h) + wide_second);
      // The layers' saved results are the classic ones, as the classic warnings name them.
      EXPECT_EQ(one.warnings.size(), 1u);
    }
  }
}

// Layers of more values than the write-out widens at a time (9000 of 100 x 90): every value is
// widened from its own place, the one record's and each layer file's, on every scan.
TEST(StreamExtraction, ClassicLayersOfManyValuesAreWidenedValueByValue) {
  const std::size_t cells = 100 * 90;
  std::string input, wide[2];
  for (std::int32_t layer = 1; layer <= 2; ++layer) {
    const auto seed = static_cast<std::uint32_t>(0x3f800000 + 20000 * layer);
    input += pair(2, saved_header(layer, 1, 100, 90), seed);
    for (std::size_t i = 0; i < cells; ++i) {
      const float v = std::bit_cast<float>(seed + static_cast<std::uint32_t>(i));
      wide[layer - 1] += le64(std::bit_cast<std::uint64_t>(static_cast<double>(v)));
    }
  }
  for (ScanMode mode : kEveryMode) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    const Initial one =
        extract_initial(input, Layout::kClassicRaw, structured_grid(100, 90, 2), mode);
    ASSERT_EQ(one.files.at(0).size(), 52 + 16 * cells);
    EXPECT_TRUE(one.files.at(0).substr(52) == wide[0] + wide[1]);
    const Initial layered = extract_initial(input, Layout::kClassicRaw, structured_grid(100, 90, 2),
                                            mode, RestartForm::kInitialLayered);
    ASSERT_EQ(layered.files.size(), 2u);
    for (int k = 0; k < 2; ++k) EXPECT_TRUE(layered.files[k].substr(52) == wide[k]) << k;
  }
}

}  // namespace
}  // namespace finalcon
