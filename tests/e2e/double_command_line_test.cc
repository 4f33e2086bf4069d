// The command-line form on double-precision stream files and with --for mf6, through the real
// program: ucngen's files of the three kinds of grid and hand-built ones, the one-record and the
// layered initial-concentration files read by their model's rule (tests/support/stream_records.h:
// the exact size, the header's fields, the values bit for bit, inactive and dry cells too), the
// same files passing ucndump --check-restart, the line and the GRIDDATA block after the write-out,
// and the failures that leave no output; a file read as it comes from a pipe or a FIFO with
// --layout double, --grid and --layers, ending as the regular file does, cut files too.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fifo_feeder.h"
#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/stream_records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;
using Words = std::vector<std::string>;

const std::string kEnd = kProgramOnWindows ? "\r\n" : "\n";

std::string lines(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? kEnd : std::string(1, c);
  return out;
}

// `finalcon options IN OUT` in `dir`; the directory's check is the test's own where the run
// writes several files.
ProgramResult finalcon_on(const TempDir& dir, Words options, const std::string& in,
                          const std::string& out) {
  ProgramRun run;
  run.directory = dir.path();
  options.push_back(in);
  options.push_back(out);
  run.arguments = options;
  run.input_from = InputFrom::kPipe;
  run.keep_input_open = true;
  run.timeout_seconds = 30;
  run.input_file = in;
  run.output_file = out;
  for (const std::string& option : options) {
    if (option == "--layered") run.check_directory = false;
  }
  return run_program(run);
}

int tool(const TempDir& dir, const char* program, const Words& arguments,
         std::string* output = nullptr) {
  ProgramRun run;
  run.directory = dir.path();
  run.check_directory = false;
  // A Windows tool runs through the launcher, as the program under test does.
  if (std::string(program).ends_with(".exe")) {
    std::istringstream launcher(FINALCON_LAUNCHER);
    for (std::string word; std::getline(launcher, word, '|');) {
      (run.program.empty() ? run.program : run.arguments.emplace_back()) = word;
    }
    run.arguments.push_back(program);
  } else {
    run.program = program;
  }
  run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
  const ProgramResult done = run_program(run);
  if (output) *output = done.output + done.error;
  return done.exit_status;
}

std::set<std::string> names_in(const TempDir& dir) {
  std::set<std::string> names;
  DIR* d = opendir(dir.path().c_str());
  while (const dirent* e = d ? readdir(d) : nullptr) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  if (d) closedir(d);
  return names;
}

struct GridCase {
  std::string type;           // ucngen --grid-type
  int columns, rows, layers;  // ucngen's NCOL NROW NLAY
  int m1, m2, file_layers;    // the file's pairs: M1, M2 and the layer count
};

// The last array of each layer of a ucngen double file of `times` saved times: its last
// `file_layers` pairs.
std::vector<std::string> last_arrays(const std::string& file, const GridCase& g) {
  const std::size_t pair = 52 + 8 * static_cast<std::size_t>(g.m1) * g.m2;
  std::vector<std::string> arrays;
  for (int k = 0; k < g.file_layers; ++k) {
    arrays.push_back(file.substr(file.size() - (g.file_layers - k) * pair + 52, pair - 52));
  }
  return arrays;
}

TEST(DoubleCommandLine, EveryGridTypeGivesTheInitialConcentrationsItsModelReads) {
  const GridCase cases[] = {{"dis", 5, 4, 3, 5, 4, 3},
                            {"disv", 5, 4, 2, 20, 1, 2},
                            {"disu", 5, 4, 2, 40, 1, 1},
                            {"dis", 1, 1, 1, 1, 1, 1}};
  for (const GridCase& g : cases) {
    SCOPED_TRACE(g.type + " " + std::to_string(g.m1) + " x " + std::to_string(g.m2));
    TempDir dir;
    ASSERT_EQ(tool(dir, UCNGEN_PROGRAM,
                   {"--layout", "double", "--grid-type", g.type, "--inactive", "2", "--dry", "1",
                    std::to_string(g.columns), std::to_string(g.rows), std::to_string(g.layers),
                    "4", "run.bin"}),
              0);
    const std::string in = read_file(dir.file("run.bin"));
    const StreamFields last = stream_header_at(in, in.size() - 52 - 8 * g.m1 * g.m2);
    const std::vector<std::string> arrays = last_arrays(in, g);
    const std::size_t cells = static_cast<std::size_t>(g.m1) * g.m2 * g.file_layers;

    const ProgramResult r = finalcon_on(dir, {}, "run.bin", "restart.bin");
    EXPECT_EQ(r.exit_status, 0) << r.error;
    EXPECT_EQ(r.error, "");
    const std::string layers =
        std::to_string(g.file_layers) + (g.file_layers == 1 ? " layer of " : " layers of ");
    // ucngen(1): saved time 4 is KSTP 2, KPER 2, PERTIM 10, TOTIM 20.
    EXPECT_EQ(r.output, lines("Wrote restart.bin: initial concentrations of " + layers +
                              std::to_string(g.m1) + " x " + std::to_string(g.m2) +
                              " cells, time 20 (step 2, period 2, period time 10), from " +
                              std::to_string(4 * g.file_layers) +
                              (4 * g.file_layers == 1 ? " pair" : " pairs") +
                              " of run.bin\n"
                              "BEGIN GRIDDATA\n  STRT\n    OPEN/CLOSE restart.bin (BINARY)\n"
                              "END GRIDDATA\n"));
    const std::string out = read_file(dir.file("restart.bin"));
    const InitialFile f = read_initial_file(out, cells);  // throws unless 52 + 8 N bytes
    StreamFields want = last;
    want.m1 = static_cast<std::int32_t>(cells);
    want.m2 = want.m3 = 1;
    EXPECT_EQ(f.header, want);
    std::string all;
    for (const std::string& a : arrays) all += a;
    EXPECT_EQ(out.substr(52), all);  // inactive 1e30 and dry -1e30 among them, bit for bit
    EXPECT_NE(all.find(le64(std::bit_cast<std::uint64_t>(1e30))), std::string::npos);
    // A cell both inactive and dry is inactive.
    if (g.m1 * g.m2 > 2) {
      EXPECT_NE(all.find(le64(std::bit_cast<std::uint64_t>(-1e30))), std::string::npos);
    }
    std::string said;
    EXPECT_EQ(tool(dir, UCNDUMP_PROGRAM,
                   {"--check-restart", "--cells", std::to_string(cells), "restart.bin"}, &said),
              0)
        << said;

    // Layered: one file per layer, each its own record.
    const ProgramResult l = finalcon_on(dir, {"--layered"}, "run.bin", "restart.bin");
    EXPECT_EQ(l.exit_status, 0) << l.error;
    std::string block = "BEGIN GRIDDATA\n  STRT LAYERED\n";
    for (int k = 1; k <= g.file_layers; ++k) {
      const std::string name = "restart.L" + std::to_string(k) + ".bin";
      block += "    OPEN/CLOSE " + name + " (BINARY)\n";
      const std::string file = read_file(dir.file(name));
      const InitialFile layer = read_initial_file(file, static_cast<std::size_t>(g.m1) * g.m2);
      StreamFields layer_want = last;
      layer_want.m3 = k;
      EXPECT_EQ(layer.header, layer_want);
      EXPECT_EQ(file.substr(52), arrays[k - 1]);
    }
    EXPECT_NE(l.output.find(lines(block + "END GRIDDATA\n")), std::string::npos) << l.output;
    EXPECT_EQ(tool(dir, UCNDUMP_PROGRAM,
                   {"--check-restart", "--grid", std::to_string(g.m1) + "," + std::to_string(g.m2),
                    "--layers", std::to_string(g.file_layers), "--layered", "restart.bin"},
                   &said),
              0)
        << said;
    // Nothing else is left in the folder: no temporary file.
    std::set<std::string> expected = {"run.bin", "restart.bin"};
    for (int k = 1; k <= g.file_layers; ++k)
      expected.insert("restart.L" + std::to_string(k) + ".bin");
    EXPECT_EQ(names_in(dir), expected);
  }
}

// How a run ended, with IN's name in its lines as "IN": the status, both streams and the files
// it wrote (the restart file, or the layers' files in layer order; kNoFile where there is none).
struct Ending {
  int status;
  std::string output, error;
  std::vector<std::string> files;
  bool operator==(const Ending&) const = default;
};

void PrintTo(const Ending& e, std::ostream* out) {
  *out << "status " << e.status << ", output \"" << e.output << "\", error \"" << e.error << "\", "
       << e.files.size() << " files of";
  for (const std::string& f : e.files)
    *out << " " << (f == kNoFile ? "none" : std::to_string(f.size()));
}

std::string with_in(std::string text, const std::string& in) {
  for (std::size_t at = text.find(in); at != std::string::npos; at = text.find(in, at + 2)) {
    text.replace(at, in.size(), "IN");
  }
  return text;
}

// Where a run's IN comes from: the regular file, a pipe as standard input named /dev/stdin, a
// FIFO in the run's folder.
enum class Source { kRegular, kPipe, kFifo };

// `finalcon options IN OUT` on `bytes` given from `source`; --layered runs read `layers` files.
Ending run_from(Source source, const std::string& bytes, Words options, int layers) {
  TempDir dir;
  ProgramRun run;
  run.directory = dir.path();
  run.timeout_seconds = 30;
  const std::string in = source == Source::kRegular ? "run.bin"
                         : source == Source::kFifo  ? "run.fifo"
                                                    : "/dev/stdin";
  run.input_from = InputFrom::kPipe;
  if (source == Source::kPipe) {
    run.input = bytes;
  } else {
    run.input_file = in;
    run.keep_input_open = true;  // a run that read standard input would wait until its time is up
  }
  if (source == Source::kRegular) {
    write_file(dir.file(in), bytes);
  } else if (source == Source::kFifo) {
    EXPECT_EQ(mkfifo(dir.file(in).c_str(), 0600), 0);
  }
  const bool layered = std::find(options.begin(), options.end(), "--layered") != options.end();
  options.push_back(in);
  options.push_back("restart.bin");
  run.arguments = options;
  run.output_file = "restart.bin";
  run.check_directory = !layered;
  ProgramResult r;
  if (source == Source::kFifo) {
    FifoFeeder feeder(dir.file(in), bytes);
    r = run_program(run);
  } else {
    r = run_program(run);
  }
  Ending end = {r.exit_status, with_in(r.output, in), with_in(r.error, in), {}};
  for (int k = 1; k <= (layered ? layers : 1); ++k) {
    const std::string name = layered ? "restart.L" + std::to_string(k) + ".bin" : "restart.bin";
    end.files.push_back(read_file_or_none(dir.file(name)));
  }
  return end;
}

TEST(DoubleCommandLine, APipeOrAFifoReadAsItComesEndsAsTheRegularFile) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoFifoOnWindows);
  struct Case {
    Words gen;  // ucngen's words before the file's name
    std::string grid;
    int layers;
    bool through_pipe;  // small enough for the pipe of standard input, which the test fills
  };
  const Case cases[] = {
      {{"--inactive", "2", "--dry", "1", "5", "4", "3", "4"}, "5,4", 3, true},
      {{"--grid-type", "disv", "5", "4", "2", "3"}, "20,1", 2, true},
      {{"--grid-type", "disu", "5", "4", "2", "2"}, "40,1", 1, true},
      // Layers of 72,000 bytes, each read in many parts from the FIFO.
      {{"100", "90", "2", "3"}, "100,90", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    TempDir dir;
    Words gen = {"--layout", "double"};
    gen.insert(gen.end(), c.gen.begin(), c.gen.end());
    gen.push_back("run.bin");
    ASSERT_EQ(tool(dir, UCNGEN_PROGRAM, gen), 0);
    const std::string file = read_file(dir.file("run.bin"));
    const Words given = {"--layout", "double",   "--grid",
                         c.grid,     "--layers", std::to_string(c.layers)};
    for (const bool layered : {false, true}) {
      SCOPED_TRACE(layered ? "--layered" : "one record");
      Words told = layered ? Words{"--layered"} : Words{};
      Words options = given;
      if (layered) options.push_back("--layered");
      // The file's layout, grid and layers told from it: what every other run must give.
      const Ending regular = run_from(Source::kRegular, file, told, c.layers);
      EXPECT_EQ(regular.status, 0) << regular.error;
      EXPECT_NE(regular.files[0], kNoFile);
      EXPECT_EQ(run_from(Source::kRegular, file, options, c.layers), regular);
      Words layout_only = {"--layout", "double"};
      layout_only.insert(layout_only.end(), told.begin(), told.end());
      EXPECT_EQ(run_from(Source::kRegular, file, layout_only, c.layers), regular);
      EXPECT_EQ(run_from(Source::kFifo, file, options, c.layers), regular);
      if (c.through_pipe) {
        EXPECT_EQ(run_from(Source::kPipe, file, options, c.layers), regular);
      }
    }
  }
}

TEST(DoubleCommandLine, ACutFileFromAPipeOrAFifoEndsAsTheRegularCutFile) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(kNoFifoOnWindows);
  TempDir dir;
  ASSERT_EQ(tool(dir, UCNGEN_PROGRAM, {"--layout", "double", "5", "4", "3", "4", "run.bin"}), 0);
  ASSERT_EQ(tool(dir, UCNGEN_PROGRAM, {"--style", "2", "5", "4", "3", "4", "run.ucn"}), 0);
  const std::string stream = read_file(dir.file("run.bin"));
  const std::string raw = read_file(dir.file("run.ucn"));
  constexpr std::size_t kPair = 52 + 8 * 20;
  ASSERT_EQ(stream.size(), 12 * kPair);
  const Words as_stream = {"--layout", "double", "--grid", "5,4", "--layers", "3"};
  // The classic raw file read as it comes, for the same ends of the first pair.
  const Words as_raw = {"--style", "2", "--grid", "5,4", "--layers", "3"};
  struct Cut {
    const std::string* file;
    std::size_t size;
    int status;
    std::string line;  // the first line on standard error
  };
  const Cut cuts[] = {
      // Inside the values of the last pair: no restart file.
      {&stream, stream.size() - 5, 12,
       "finalcon: IN: the file ends inside the values of pair 12 (offset 2384)"},
      // Inside the header of the last pair: layer 3 from the time before.
      {&stream, 11 * kPair + 30, 4,
       "finalcon: restart.bin: warning: layer 3 holds the array of time 15 (step 1, period 2, "
       "period time 5), not that of time 20 (step 2, period 2, period time 10) that the restart "
       "file's header gives."},
      // Inside the first header, and no byte at all.
      {&stream, 30, 12, "finalcon: IN: the file ends inside the header of pair 1 (offset 0)"},
      {&stream, 0, 12, "finalcon: IN: the file is empty; it holds no layer to restart from"},
      {&raw, 30, 12, "finalcon: IN: the file ends inside the header of pair 1 (offset 0)"},
      {&raw, 0, 12, "finalcon: IN: the file is empty; it holds no layer to restart from"},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.line + (cut.file == &raw ? " (raw)" : ""));
    const std::string bytes = cut.file->substr(0, cut.size);
    const Words& given = cut.file == &raw ? as_raw : as_stream;
    const Ending regular = run_from(Source::kRegular, bytes, given, 3);
    EXPECT_EQ(regular.status, cut.status);
    EXPECT_EQ(regular.error.substr(0, regular.error.find(kEnd)), cut.line);
    EXPECT_EQ(regular.files[0] == kNoFile, cut.status == 12);
    EXPECT_EQ(run_from(Source::kPipe, bytes, given, 3), regular);
    EXPECT_EQ(run_from(Source::kFifo, bytes, given, 3), regular);
  }
}

TEST(DoubleCommandLine, ACutFileAndLayersOfAnEarlierTimeAreReadAsTheClassicFilesAre) {
  // Layer 2 is last written at time 1; the values include NaN, infinities and the signed zeros.
  TempDir dir;
  std::string file =
      stream_pair(stream_saved(1, 3, 2, 1), 100) + stream_pair(stream_saved(1, 3, 2, 2), 200) +
      stream_header_bytes(stream_saved(2, 3, 2, 1)) + le64(0x7ff8000000000123u) +
      le64(0xfff0000000000000u) + le64(0x8000000000000000u) + le64(0) +
      le64(std::bit_cast<std::uint64_t>(1e30)) + le64(std::bit_cast<std::uint64_t>(-1e30));
  write_file(dir.file("run.bin"),
             file + stream_header_bytes(stream_saved(3, 3, 2, 1)).substr(0, 30));
  ProgramResult r = finalcon_on(dir, {"-q"}, "run.bin", "restart.bin");
  EXPECT_EQ(r.exit_status, 4) << r.error;
  EXPECT_EQ(r.output, "");
  EXPECT_NE(r.error.find("restart.bin: warning: layer 2 holds"), std::string::npos) << r.error;
  const std::string out = read_file(dir.file("restart.bin"));
  const InitialFile f = read_initial_file(out, 12);
  StreamFields want = stream_saved(2, 12, 1, 1);
  want.text.resize(16, ' ');
  EXPECT_EQ(f.header, want);
  EXPECT_EQ(out.substr(52, 48), file.substr(file.size() - 48));
  EXPECT_EQ(out.substr(100), stream_values(6, 200));
  // Cut inside the values of a pair: a failure, and no output.
  write_file(dir.file("cut.bin"), file.substr(0, file.size() - 5));
  r = finalcon_on(dir, {}, "cut.bin", "out.bin");
  EXPECT_EQ(r.exit_status, 12);
  EXPECT_EQ(r.error,
            "finalcon: cut.bin: the file ends inside the values of pair 3 (offset 252)" + kEnd);
  EXPECT_FALSE(file_exists(dir.file("out.bin")));
}

// A model in its first saved time: no time before to take the other layers from. The layers
// written make the record unless --layers names the model's (the others then zero, status 4);
// a file cut inside its first pair cannot be told without --layout double and --grid (status 8)
// and is a cut file with them (status 12).
TEST(DoubleCommandLine, AFileCutInItsFirstSavedTimeGivesTheLayersWrittenOrNothing) {
  TempDir dir;
  const std::string two =
      stream_pair(stream_saved(1, 3, 2, 1), 100) + stream_pair(stream_saved(1, 3, 2, 2), 200);
  write_file(dir.file("two.bin"), two + stream_header_bytes(stream_saved(1, 3, 2, 3)).substr(0, 9));
  StreamFields want = stream_saved(1, 12, 1, 1);
  want.text.resize(16, ' ');
  ProgramResult r = finalcon_on(dir, {"-q"}, "two.bin", "restart.bin");
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_EQ(r.error, "");
  InitialFile f = read_initial_file(read_file(dir.file("restart.bin")), 12);
  EXPECT_EQ(f.header, want);
  EXPECT_EQ(read_file(dir.file("restart.bin")).substr(52),
            stream_values(6, 100) + stream_values(6, 200));
  r = finalcon_on(dir, {"-q", "--layers", "3"}, "two.bin", "three.bin");
  EXPECT_EQ(r.exit_status, 4);
  EXPECT_EQ(r.error, lines("finalcon: three.bin: warning: layer 3 is not in the input file; it "
                           "was written with zero values.\n"));
  want.m1 = 18;
  f = read_initial_file(read_file(dir.file("three.bin")), 18);
  EXPECT_EQ(f.header, want);
  EXPECT_EQ(read_file(dir.file("three.bin")).substr(52),
            two.substr(52, 48) + two.substr(100 + 52, 48) + std::string(48, '\0'));

  const std::string first = stream_pair(stream_saved(1, 3, 2, 1), 100);
  struct Cut {
    std::size_t size;
    Words options;
    int status;
    std::string start;  // of the line on standard error
  };
  const Words given = {"--layout", "double", "--grid", "3,2"};
  const Cut cuts[] = {
      {30, {}, 8, "finalcon: cut.bin: cannot tell the layout: "},
      {first.size() - 1, {}, 8, "finalcon: cut.bin: cannot tell the layout: "},
      {30, given, 12, "finalcon: cut.bin: the file ends inside the header of pair 1 (offset 0)"},
      {first.size() - 1, given, 12,
       "finalcon: cut.bin: the file ends inside the values of pair 1 (offset 52)"},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(std::to_string(cut.size) + " bytes, " + std::to_string(cut.options.size()) +
                 " options");
    write_file(dir.file("cut.bin"), first.substr(0, cut.size));
    r = finalcon_on(dir, cut.options, "cut.bin", "none.bin");
    EXPECT_EQ(r.exit_status, cut.status);
    EXPECT_TRUE(r.error.starts_with(cut.start)) << r.error;
    EXPECT_FALSE(file_exists(dir.file("none.bin")));
  }
}

// A layer that the first saved time lacks makes the grid grow for the layers learned from the
// file (to twice its layers): the one record still holds exactly the layers found, as its model
// checks (52 + 8 N bytes, M1 = N), from a double stream and with --for mf6 from a classic file.
TEST(DoubleCommandLine, ALayerBeyondTheFirstSavedTimesGivesARecordOfTheLayersFound) {
  TempDir dir;
  std::string stream, classic;
  const std::vector<std::vector<int>> times = {{1, 2}, {1, 2, 3}};
  for (int time = 1; time <= 2; ++time) {
    for (int layer : times[static_cast<std::size_t>(time - 1)]) {
      stream += stream_pair(stream_saved(time, 3, 2, layer), 100u * layer + time);
      classic += pair(1, saved_header(layer, time, 3, 2), 100u * layer + time);
    }
  }
  write_file(dir.file("run.bin"), stream);
  write_file(dir.file("run.ucn"), classic);
  for (const Words& run : {Words{"run.bin"}, Words{"--for", "mf6", "run.ucn"}}) {
    SCOPED_TRACE(run.back());
    Words options(run.begin(), run.end() - 1);
    options.push_back("-q");
    const ProgramResult r = finalcon_on(dir, options, run.back(), "restart.bin");
    EXPECT_EQ(r.exit_status, 0) << r.error;
    const std::string out = read_file(dir.file("restart.bin"));
    ASSERT_EQ(out.size(), 52u + 8 * 18);
    const InitialFile f = read_initial_file(out, 18);
    EXPECT_EQ(f.header.m1, 18);
    EXPECT_EQ(f.header.m3, 1);
    if (run.size() == 1) {
      EXPECT_EQ(out.substr(52 + 8 * 12), stream.substr(stream.size() - 48)) << "layer 3";
    }
    std::string said;
    EXPECT_EQ(tool(dir, UCNDUMP_PROGRAM,
                   {"--check-restart", "--grid", "3,2", "--layers", "3", "restart.bin"}, &said),
              0)
        << said;
  }
}

// The model's own file is never an output of the initial-concentration form: not the one
// record (of a double stream, or with --for mf6 of a classic file), nor a layer's file whose
// name is the input's; the run writes nothing and the input keeps its bytes.
TEST(DoubleCommandLine, TheInputIsNeverAnOutputFile) {
  TempDir dir;
  ASSERT_EQ(tool(dir, UCNGEN_PROGRAM, {"--layout", "double", "3", "2", "3", "2", "run.bin"}), 0);
  ASSERT_EQ(tool(dir, UCNGEN_PROGRAM, {"3", "2", "3", "2", "run.ucn"}), 0);
  ASSERT_EQ(tool(dir, UCNGEN_PROGRAM, {"--layout", "double", "3", "2", "3", "2", "r.L2.bin"}), 0);
  struct Case {
    Words options;
    std::string in, out, refused;
  };
  const Case cases[] = {
      {{}, "run.bin", "./run.bin", "./run.bin"},
      {{"--for", "mf6"}, "run.ucn", "./run.ucn", "./run.ucn"},
      {{"--layered"}, "r.L2.bin", "r.bin", "r.L2.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + " " + c.out);
    const std::set<std::string> before = names_in(dir);
    const std::string in = read_file(dir.file(c.in));
    Words options = c.options;
    options.push_back("--quiet");
    ProgramRun run;
    run.directory = dir.path();
    run.arguments = options;
    run.arguments.push_back(c.in);
    run.arguments.push_back(c.out);
    run.check_directory = false;
    const ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_EQ(r.error, "finalcon: " + c.refused +
                           ": the output file is the input file; give the restart file a name of "
                           "its own" +
                           kEnd);
    EXPECT_EQ(read_file(dir.file(c.in)), in);
    EXPECT_EQ(names_in(dir), before);
  }
}

TEST(DoubleCommandLine, ForMf6WidensAClassicFileExactly) {
  TempDir dir;
  // Layer 2's last array holds a NaN, an infinity, a negative zero and a subnormal.
  const std::string values2 = float_values({1.5f, -0.0f, 1e-45f, 3.4e38f, 0.1f, 2.0f});
  std::string classic =
      pair(1, saved_header(1, 1, 3, 2), 11) + pair(1, saved_header(2, 1, 3, 2), 12);
  HeaderFields h1 = saved_header(1, 2, 3, 2);
  classic += pair(1, h1, 13);
  classic += framed(header_payload(saved_header(2, 2, 3, 2))) + framed(values2);
  write_file(dir.file("run.ucn"), classic);
  for (const bool layered : {false, true}) {
    SCOPED_TRACE(layered ? "layered" : "one record");
    Words options = {"--for", "mf6", "--quiet"};
    if (layered) options.push_back("--layered");
    const ProgramResult r = finalcon_on(dir, options, "run.ucn", "restart.bin");
    EXPECT_EQ(r.exit_status, 0) << r.error;
    StreamFields want;
    want.kstp = 102;  // the classic header's 2nd integer, time step
    want.kper = 202;  // its 3rd, stress period
    const std::uint64_t time =
        std::bit_cast<std::uint64_t>(static_cast<double>(std::bit_cast<float>(0x40000002u)));
    want.pertim_bits = want.totim_bits = time;
    want.text = "TIME 2          ";
    std::vector<std::string> arrays = {classic.substr(2 * 84 + 56, 24), values2};
    for (int k = 1; k <= 2; ++k) {
      const std::string name = layered ? "restart.L" + std::to_string(k) + ".bin" : "restart.bin";
      const std::string file = read_file(dir.file(name));
      const InitialFile f = read_initial_file(file, layered ? 6 : 12);
      want.m1 = layered ? 3 : 12;
      want.m2 = layered ? 2 : 1;
      want.m3 = layered ? k : 1;
      EXPECT_EQ(f.header, want);
      for (int i = 0; i < 6; ++i) {
        const float v = real_at(arrays[k - 1], 4 * static_cast<std::size_t>(i));
        const std::size_t at = layered ? i : (k - 1) * 6 + i;
        EXPECT_EQ(f.values[at], std::bit_cast<std::uint64_t>(static_cast<double>(v))) << i;
      }
      if (!layered) break;
    }
  }
}

TEST(DoubleCommandLine, OptionsThatDoNotApplyAndFailuresLeaveNoOutput) {
  TempDir dir;
  ASSERT_EQ(tool(dir, UCNGEN_PROGRAM, {"--layout", "double", "4", "3", "3", "2", "run.bin"}), 0);
  ASSERT_EQ(tool(dir, UCNGEN_PROGRAM, {"4", "3", "2", "2", "run.ucn"}), 0);
  struct Case {
    Words options;
    std::string in;
    int status;
    std::string line;
  };
  const Case cases[] = {
      {{"--style", "2"},
       "run.bin",
       2,
       "finalcon: run.bin: --style gives a classic file's record style, but the file is a "
       "double-precision stream; leave --style out"},
      // A layout given that the file's start does not hold, the grid and layers given or not.
      {{"--layout", "double"},
       "run.ucn",
       8,
       "finalcon: run.ucn: is a classic file, not a double-precision stream as --layout double "
       "says; the file looks record-framed (--style 1) with 4 x 3 cells"},
      {{"--layout", "double", "--grid", "4,3", "--layers", "2"},
       "run.ucn",
       8,
       "finalcon: run.ucn: is a classic file, not a double-precision stream as --layout double "
       "says; the file looks record-framed (--style 1) with 4 x 3 cells"},
      {{"--layout", "classic"},
       "run.bin",
       8,
       "finalcon: run.bin: is a double-precision stream file, not a classic one as --layout "
       "classic says; the file looks double-precision stream (--layout double) with 4 x 3 cells"},
      {{"--layout", "classic", "--style", "2", "--grid", "4,3", "--layers", "3"},
       "run.bin",
       8,
       "finalcon: run.bin: is a double-precision stream file, not a classic one as --layout "
       "classic says; the file looks double-precision stream (--layout double) with 4 x 3 cells"},
      {{"--layered"},
       "run.ucn",
       2,
       "finalcon: run.ucn: --layered writes the double-precision initial concentrations, and the "
       "file is a classic one; add --for mf6 to write them from it"},
      {{"--grid", "12,1"},
       "run.bin",
       8,
       "finalcon: run.bin: the header of pair 1 (offset 0) gives a layer of 4 x 3 cells, not the "
       "12 x 1 cells of --grid"},
      {{"--layers", "2", "--layered"},
       "run.bin",
       8,
       "finalcon: run.bin: the header of pair 3 (offset 296) gives layer 3, beyond the 2 layers "
       "of --layers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ProgramResult r = finalcon_on(dir, c.options, c.in, "restart.bin");
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_EQ(r.error, c.line + kEnd);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"run.bin", "run.ucn"}));
  }
  // --for takes mf6 only.
  const ProgramResult wrong = finalcon_on(dir, {"--for", "mf5"}, "run.ucn", "restart.bin");
  EXPECT_EQ(wrong.exit_status, 2);
  EXPECT_EQ(wrong.error.substr(0, 52), "finalcon: --for must be mf6 (the double-precision in");
  // A later layer's file that cannot be written: none of the layers' files is put in place, and
  // the earlier run's first layer file keeps its bytes.
  write_file(dir.file("restart.L1.bin"), "an earlier run's layer 1");
  ASSERT_EQ(mkdir(dir.file("restart.L3.bin").c_str(), 0755), 0);
  const ProgramResult r = finalcon_on(dir, {"--layered"}, "run.bin", "restart.bin");
  EXPECT_EQ(r.exit_status, 8);
  EXPECT_EQ(r.error,
            "finalcon: restart.L3.bin: is a directory; give the restart file a file name" + kEnd);
  EXPECT_EQ(read_file(dir.file("restart.L1.bin")), "an earlier run's layer 1");
  EXPECT_EQ(names_in(dir),
            (std::set<std::string>{"run.bin", "run.ucn", "restart.L1.bin", "restart.L3.bin"}));
}

}  // namespace
}  // namespace finalcon
