// The program under test (finalcon.exe under Wine) against this build's own program, run for run:
// every case with files or pipes whose outcome holds no platform text must give the same standard
// output, standard error, exit status and files on both platforms.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

// One row of the table: the setup and the standard input of a run. Each row is run twice, once per
// program, so it must describe the starting state completely and hold nothing that a first run
// could use up.
struct Case {
  std::string name;
  std::string answers;
  // A function rather than a plain map, because some rows need more than file contents: a
  // subdirectory, or a file whose write permission is taken away. It is called once per run on a
  // fresh directory, so it must leave the same entries each time.
  std::function<void(const TempDir&)> files;  // what the directory holds before the run
  // Last and with a default, so a row that feeds its answers from a file can leave it out.
  InputFrom from = InputFrom::kFile;
};

// What a run leaves behind, copied into memory so that it can still be compared after the run's
// temporary directory is gone.
struct Seen {
  ProgramResult result;
  std::map<std::string, std::string> files;  // every entry afterwards, "<dir>" for a directory
};

// Sets up a new directory, runs one program in it and takes a snapshot of the result. The two runs
// of a case share no directory, so neither can see the output file of the other.
Seen run_case(const Case& c, const std::string& program) {
  TempDir dir;
  c.files(dir);
  ProgramRun run;
  run.directory = dir.path();
  run.input = c.answers;
  run.input_from = c.from;
  run.program = program;        // empty: the program under test
  run.check_directory = false;  // the directory afterwards is compared whole instead
  // The program runs while this initializer is evaluated; the map starts empty and is filled
  // below, when the run is over.
  Seen seen{run_program(run), {}};
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    // A directory has no bytes to read, so a marker stands for it. What lies inside it is not
    // compared.
    seen.files[name] = entry.is_directory() ? "<dir>" : read_file(entry.path().string());
  }
  return seen;
}

// Takes the grid first, while saved_header takes layer and time first. All four are 32-bit
// integers, so the compiler would not notice a swapped pair.
HeaderFields layer_of(std::int32_t columns, std::int32_t rows, std::int32_t layer,
                      std::int32_t time = 1) {
  return saved_header(layer, time, columns, rows);
}

// Saved times of every layer of a grid, each layer's arrays from its own seeds.
std::string saved_times(int style, std::int32_t columns, std::int32_t rows, int layers, int times) {
  std::string bytes;
  // Time is the outer loop: all layers of time 1 come first, then all layers of time 2. With 3
  // layers and 4 times that makes 12 pairs.
  for (int t = 1; t <= times; ++t) {
    for (int layer = 1; layer <= layers; ++layer) {
      bytes += pair(style, layer_of(columns, rows, layer, t),
                    static_cast<std::uint32_t>(1000 * t + layer));
    }
  }
  return bytes;
}

// The returned function keeps its own copy of the map, since it is called long after the parameter
// has gone.
auto holding(std::map<std::string, std::string> files) {
  return [files](const TempDir& dir) {
    for (const auto& [name, bytes] : files) write_file(dir.file(name), bytes);
  };
}

const auto kNothing = [](const TempDir&) {};

// Joins the four answers in the order the program asks for them, one per line: "in.ucn", 1,
// "out.ucn" and "3 2 3" give "in.ucn\n1\nout.ucn\n3 2 3\n". Cases with blank names, repeated
// styles or missing lines spell out their text instead.
std::string answers(const std::string& input, int style, const std::string& output,
                    const std::string& grid) {
  return input + "\n" + std::to_string(style) + "\n" + output + "\n" + grid + "\n";
}

TEST(Platforms, TheWindowsProgramEndsEveryRunWithFilesOrPipesLikeTheNativeOne) {
  const std::string framed_input = saved_times(1, 3, 2, 3, 4);
  const std::string raw_input = saved_times(2, 3, 2, 2, 3);
  // Layers larger than the transfer buffer: the skip-ahead scan; over many saved times also its
  // helper threads, which read ahead and load final arrays early.
  const std::string large_input = saved_times(1, 3000, 4, 3, 6);
  const std::string many_times = saved_times(1, 2100, 1, 2, 600);
  const std::string one_layer = pair(1, layer_of(3, 2, 1), 1);
  const auto with_input = holding({{"in.ucn", one_layer}});
  // No row states an expected result: the native run supplies it. The rows that capture by
  // reference use one_layer, which lives until the loop below has finished.
  const std::vector<Case> cases = {
      {"record-framed, longer old output cut back", answers("in.ucn", 1, "out.ucn", "3 2 3"),
       holding({{"in.ucn", framed_input}, {"out.ucn", std::string(5000, 'o')}})},
      {"raw with stray bytes, answers through a pipe", answers("in.ucn", 2, "out.ucn", "3 2 2"),
       holding({{"in.ucn", raw_input + "\x05\x05\x05"}}), InputFrom::kPipe},
      {"large layers", answers("in.ucn", 1, "out.ucn", "3000 4 3"),
       holding({{"in.ucn", large_input}})},
      {"large layers, one layer missing at the end", answers("in.ucn", 1, "out.ucn", "3000 4 3"),
       holding({{"in.ucn", large_input.substr(0, large_input.size() - 1000)}})},
      {"many saved times of large layers", answers("in.ucn", 1, "out.ucn", "2100 1 2"),
       holding({{"in.ucn", many_times}})},
      {"many saved times of large layers, raw", answers("in.ucn", 2, "out.ucn", "2100 1 2"),
       holding({{"in.ucn", saved_times(2, 2100, 1, 2, 600)}})},
      {"default names", "\n1\n\n3 2 1\n", holding({{"PLUV001.UCN", one_layer}})},
      {"default names, the input missing", "\n1\n\n3 2 1\n", holding({{"RESTART.UCN", "old"}})},
      {"invalid styles asked again", "in.ucn\n0\n3\n-1\n2\nout.ucn\n1 1 1\n",
       holding({{"in.ucn", pair(2, layer_of(1, 1, 1), 1)}})},
      {"an empty input", answers("in.ucn", 2, "out.ucn", "3 2 2"),
       holding({{"in.ucn", ""}, {"out.ucn", "old"}})},
      {"input cut inside its first header", answers("in.ucn", 1, "out.ucn", "3 2 2"),
       holding({{"in.ucn", one_layer.substr(0, 30)}, {"out.ucn", "old"}})},
      {"first header record shorter than a header", answers("in.ucn", 1, "out.ucn", "3 2 2"),
       holding({{"in.ucn", framed(header_payload(layer_of(3, 2, 1)).substr(0, 40)) + one_layer},
                {"out.ucn", "old"}})},
      {"header without its values", answers("in.ucn", 1, "out.ucn", "3 2 2"),
       holding({{"in.ucn", one_layer + framed(header_payload(layer_of(3, 2, 2)))}})},
      {"short values record", answers("in.ucn", 1, "out.ucn", "4 2 1"),
       holding({{"in.ucn", one_layer}, {"out.ucn", "old"}})},
      {"inconsistent header", answers("in.ucn", 2, "out.ucn", "3 2 2"),
       holding({{"in.ucn", pair(2, layer_of(4, 2, 1), 1)}})},
      {"the same file for both units", answers("same.ucn", 1, "same.ucn", "3 2 3"),
       holding({{"same.ucn", framed_input}})},
      {"a directory as the input", answers("d", 1, "out.ucn", "3 2 1"),
       [](const TempDir& dir) { std::filesystem::create_directory(dir.file("d")); }},
      {"a directory as the output", answers("in.ucn", 1, "d", "3 2 1"),
       [&](const TempDir& dir) {
         write_file(dir.file("in.ucn"), one_layer);
         std::filesystem::create_directory(dir.file("d"));
       }},
      {"read-only output", answers("in.ucn", 1, "out.ucn", "3 2 1"),
       [&](const TempDir& dir) {
         write_file(dir.file("in.ucn"), one_layer);
         write_file(dir.file("out.ucn"), "old content");
         // Comes after the write, because an ordinary user could no longer open the file for
         // writing once its mode is 0444.
         chmod(dir.file("out.ucn").c_str(), 0444);
       }},
      {"invalid name", answers("in//x.ucn", 1, "out.ucn", "3 2 1"), kNothing},
      {"grid beyond the size limit", answers("in.ucn", 1, "out.ucn", "1000000 1000000 1000"),
       holding({{"in.ucn", one_layer}})},
      {"no layers", answers("in.ucn", 1, "out.ucn", "3 2 0"),
       holding({{"in.ucn", one_layer}, {"out.ucn", "old"}})},
      {"invalid character in the grid size", "in.ucn\n1\nout.ucn\n3 2x 1\n", with_input},
      {"malformed answers", "  in.ucn\r\n\r\n\t2 junk\r\nout.ucn\r\n2*,\r\n\r\n 1 9\r\n",
       holding({{"  in.ucn", pair(2, layer_of(0, 0, 1), 1) + "\x05"}}), InputFrom::kPipe},
      {"repeat count of zero", "in.ucn\n1\nout.ucn\n0*3\n", with_input},
      {"Ctrl-Z ends the answers", "in\x1aignored\r\n.ucn\r\n2\r\n", kNothing},
      {"end of input at the grid size", "in.ucn\n1\nout.ucn\n3 4\n", with_input, InputFrom::kPipe},
      {"no answers at all", "", kNothing},
  };
  for (const Case& c : cases) {
    const Seen native = run_case(c, FINALCON_NATIVE_PROGRAM);
    const Seen tested = run_case(c, "");
    // These checks do not stop the test, so one run shows every difference in every case, each
    // labelled with the case's name.
    EXPECT_EQ(tested.result.exit_status, native.result.exit_status) << c.name;
    EXPECT_EQ(tested.result.output, native.result.output) << c.name;
    EXPECT_EQ(tested.result.error, native.result.error) << c.name;
    EXPECT_EQ(tested.files, native.files) << c.name;
  }
}

}  // namespace
}  // namespace finalcon
