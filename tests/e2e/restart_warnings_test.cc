// Restart files that are not what their headers say, through the real program: the file of a
// model still writing it (cut between the pairs of a saved time, or inside a later header), more
// layers answered than the file holds, a layer missing from the last saved time. The write-out is
// the one it always was; the warnings after it name the layers and what they hold, and the run
// ends with status 4. And names longer than the 80 characters that the name field holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

// ucngen's file of a 10 x 10 grid, 5 layers and 4 saved times (ucngen(1): at saved time t the
// transport step t, time step 1, stress period 10 t and the time 10 t; layers 1 to 5 in order).
struct ModelFile {
  int style;
  std::string bytes;
  std::int64_t lead() const { return style == 1 ? 4 : 0; }
  std::int64_t header_record() const { return 44 + 2 * lead(); }
  std::int64_t values_record() const { return 400 + 2 * lead(); }
  std::int64_t pair_bytes() const { return header_record() + values_record(); }
  std::int64_t pair_at(int time, int layer) const {
    return ((time - 1) * 5 + layer - 1) * pair_bytes();
  }
  // The pairs of the saved times before `time` and the first `layers` pairs of it.
  std::string cut(int time, int layers) const {
    return bytes.substr(0, static_cast<std::size_t>(pair_at(time, 1) + layers * pair_bytes()));
  }
  std::string header_record_of(int time, int layer) const {
    return bytes.substr(static_cast<std::size_t>(pair_at(time, layer)),
                        static_cast<std::size_t>(header_record()));
  }
  std::string values_record_of(int time, int layer) const {
    return bytes.substr(static_cast<std::size_t>(pair_at(time, layer) + header_record()),
                        static_cast<std::size_t>(values_record()));
  }
};

ModelFile model_file(const TempDir& dir, int style) {
  ProgramRun gen;
  gen.directory = dir.path();
  gen.program = UCNGEN_PROGRAM;
  gen.arguments = {"--style", std::to_string(style), "10", "10", "5", "4", "run.ucn"};
  const ProgramResult made = run_program(gen);
  EXPECT_EQ(made.exit_status, 0) << made.error;
  ModelFile file{style, read_file(dir.file("run.ucn"))};
  EXPECT_EQ(static_cast<std::int64_t>(file.bytes.size()), 20 * file.pair_bytes());
  return file;
}

// The restart file of `layers` layers whose headers are `last` (a header record) with each
// layer's index, and whose layer k holds the values record `values[k - 1]` (empty: zeros).
std::string restart_file(const ModelFile& file, std::string last,
                         const std::vector<std::string>& values) {
  std::string restart;
  for (std::size_t k = 1; k <= values.size(); ++k) {
    last.replace(static_cast<std::size_t>(file.lead() + 40), 4,
                 int32_bytes(static_cast<std::int32_t>(k)));
    restart += last;
    restart +=
        values[k - 1].empty() ? record_in(file.style, std::string(400, '\0')) : values[k - 1];
  }
  return restart;
}

const std::string kTime30 = "time 30 (step 1, period 30, transport step 3)";
const std::string kTime40 = "time 40 (step 1, period 40, transport step 4)";

// A model still writing its file: the pairs of its last saved time not all there, or its next
// header cut short. The restart file is the one it always was; the warning names the layers whose
// arrays are of the earlier saved time. The other causes: layers answered beyond the file's, a
// layer missing from the last saved time.
TEST(RestartWarnings, LayersOfAnEarlierSavedTimeOrNotInTheFileAreNamedAndTheRunEndsWith4) {
  for (int style : {1, 2}) {
    TempDir gen_dir;
    const ModelFile file = model_file(gen_dir, style);
    auto values = [&](int time, int layer) { return file.values_record_of(time, layer); };
    // The last header cut after its transport step and time step: those two are carried.
    std::string partial = file.header_record_of(3, 5);
    partial.replace(static_cast<std::size_t>(file.lead()), 8,
                    file.header_record_of(4, 1).substr(static_cast<std::size_t>(file.lead()), 8));
    std::string missing_layer;  // saved times 1 to 4, layer 2 left out of time 4
    for (int time = 1; time <= 4; ++time) {
      for (int layer = 1; layer <= 5; ++layer) {
        if (time == 4 && layer == 2) continue;
        missing_layer += file.bytes.substr(static_cast<std::size_t>(file.pair_at(time, layer)),
                                           static_cast<std::size_t>(file.pair_bytes()));
      }
    }
    struct Case {
      std::string name;
      std::string input;
      std::string grid;
      int status;
      std::string error;
      std::string restart;
    };
    const std::vector<Case> cases = {
        {"the whole file", file.bytes, "10 10 5", 0, "",
         restart_file(file, file.header_record_of(4, 5),
                      {values(4, 1), values(4, 2), values(4, 3), values(4, 4), values(4, 5)})},
        {"cut between the pairs of the last saved time", file.cut(4, 3), "10 10 5", 4,
         "Warning: layers 4-5 hold the arrays of " + kTime30 + ", not those of " + kTime40 +
             " that the restart file's headers give.\r\n",
         restart_file(file, file.header_record_of(4, 3),
                      {values(4, 1), values(4, 2), values(4, 3), values(3, 4), values(3, 5)})},
        {"cut inside the next header, after its time",
         file.cut(4, 0) +
             file.header_record_of(4, 1).substr(0, static_cast<std::size_t>(file.lead() + 16)),
         "10 10 5", 4,
         "Warning: layers 1-5 hold the arrays of " + kTime30 + ", not those of " + kTime40 +
             " that the restart file's headers give.\r\n",
         [&] {
           std::string last = file.header_record_of(3, 5);
           last.replace(
               static_cast<std::size_t>(file.lead()), 16,
               file.header_record_of(4, 1).substr(static_cast<std::size_t>(file.lead()), 16));
           return restart_file(
               file, last, {values(3, 1), values(3, 2), values(3, 3), values(3, 4), values(3, 5)});
         }()},
        {"cut inside the next header, after two integers",
         file.cut(4, 0) +
             file.header_record_of(4, 1).substr(0, static_cast<std::size_t>(file.lead() + 8)),
         "10 10 5", 4,
         "Warning: layers 1-5 hold the arrays of " + kTime30 +
             ", not those of time 30 (step 1, period 30, transport step 4) that the restart "
             "file's headers give.\r\n",
         restart_file(file, partial,
                      {values(3, 1), values(3, 2), values(3, 3), values(3, 4), values(3, 5)})},
        {"more layers answered than the file holds", file.bytes, "10 10 7", 4,
         "Warning: layers 6-7 are not in the input file; they were written with zero "
         "values.\r\n",
         restart_file(
             file, file.header_record_of(4, 5),
             {values(4, 1), values(4, 2), values(4, 3), values(4, 4), values(4, 5), "", ""})},
        {"cut, and more layers answered", file.cut(4, 3), "10 10 6", 4,
         "Warning: layers 4-5 hold the arrays of " + kTime30 + ", not those of " + kTime40 +
             " that the restart file's headers give.\r\n"
             "Warning: layer 6 is not in the input file; it was written with zero values.\r\n",
         restart_file(file, file.header_record_of(4, 3),
                      {values(4, 1), values(4, 2), values(4, 3), values(3, 4), values(3, 5), ""})},
        {"a layer missing from the last saved time", missing_layer, "10 10 5", 4,
         "Warning: layer 2 holds the array of " + kTime30 + ", not that of " + kTime40 +
             " that the restart file's headers give.\r\n",
         restart_file(file, file.header_record_of(4, 5),
                      {values(4, 1), values(3, 2), values(4, 3), values(4, 4), values(4, 5)})},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + ", style " + std::to_string(style));
      TempDir dir;
      write_file(dir.file("cut.ucn"), c.input);
      write_file(dir.file("RESTART.UCN"), "an older restart file");
      const ProgramResult r =
          run_program(file_dialogue(dir.path(), "cut.ucn", style, "RESTART.UCN", c.grid));
      EXPECT_EQ(r.exit_status, c.status);
      EXPECT_EQ(r.error, c.error);
      EXPECT_TRUE(r.output.ends_with("Enter number of columns, rows and layers: \r\n")) << r.output;
      EXPECT_EQ(read_file(dir.file("RESTART.UCN")), c.restart);
      EXPECT_EQ(read_file(dir.file("cut.ucn")), c.input);
    }
  }
}

// The fast scans read the same: layers too large to be walked, in a file long enough for the
// read-ahead and the early loads (64 x 64 values, 20 saved times, the last one cut).
TEST(RestartWarnings, TheFastScansNameTheLayersThatThePlainScanNames) {
  for (int style : {1, 2}) {
    TempDir dir;
    ProgramRun gen;
    gen.directory = dir.path();
    gen.program = UCNGEN_PROGRAM;
    gen.arguments = {"--style", std::to_string(style), "64", "64", "5", "20", "run.ucn"};
    ASSERT_EQ(run_program(gen).exit_status, 0);
    const std::string whole = read_file(dir.file("run.ucn"));
    const std::size_t pair_bytes = 44 + 16384 + (style == 1 ? 16 : 0);
    ASSERT_EQ(whole.size(), 100 * pair_bytes);
    write_file(dir.file("cut.ucn"), whole.substr(0, 97 * pair_bytes));
    const ProgramResult r =
        run_program(file_dialogue(dir.path(), "cut.ucn", style, "RESTART.UCN", "64 64 6"));
    EXPECT_EQ(r.exit_status, 4);
    EXPECT_EQ(r.error,
              "Warning: layers 3-5 hold the arrays of time 190 (step 1, period 190, transport step "
              "19), not those of time 200 (step 1, period 200, transport step 20) that the restart "
              "file's headers give.\r\n"
              "Warning: layer 6 is not in the input file; it was written with zero values.\r\n")
        << "style " << style;
  }
}

// A name answer keeps at most 80 characters (bytes); blanks after them are passed over, anything
// else ends the run at that answer's read (E, status 8), before anything is created: a name cut at
// 80 would name another file, here the input that an output name <input>.restart would overwrite.
TEST(LongNames, CharactersBeyondThe80thOtherThanBlanksEndTheRunAtTheNamesRead) {
  const std::string eighty = std::string(76, 'm') + ".ucn";
  const std::string report =
      "A file name longer than 80 characters was given; give a shorter name relative to the "
      "model's folder, or both names on the command line: finalcon IN OUT (unit= 5).\r\n";
  const std::string model = pair(1, saved_header(1, 1, 3, 2), 7);
  struct Case {
    std::string name;
    std::string input_answer, output_answer;
    int status;
    int statement;  // of the report
  };
  const std::vector<Case> cases = {
      {"an input name of 80 characters", eighty, "out.ucn", 0, 0},
      {"an input name of 80 characters and 200 blanks", eighty + std::string(200, ' '), "out.ucn",
       0, 0},
      {"an input name of 81 characters", eighty + "x", "out.ucn", 8, 27},
      {"an input name of 300 characters", eighty + std::string(220, 'x'), "out.ucn", 8, 27},
      {"an input name of 80 characters, blanks, then more", eighty + "   x", "out.ucn", 8, 27},
      {"an output name of 80 characters and blanks", eighty, "o" + std::string(79, 'u') + "  ", 0,
       0},
      {"an output name of the input's and .restart", eighty, eighty + ".restart", 8, 55},
      {"an output name of 300 characters", eighty, std::string(300, 'o'), 8, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file(eighty), model);
    ProgramRun run = file_dialogue(dir.path(), c.input_answer, 1, c.output_answer, "3 2 1");
    run.input_file = eighty;
    run.output_file = c.status == 0 ? c.output_answer.substr(0, 80) : "";
    while (!run.output_file.empty() && run.output_file.back() == ' ') run.output_file.pop_back();
    const ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_EQ(read_file(dir.file(eighty)), model);
    if (c.status == 0) {
      EXPECT_EQ(r.error, "");
      std::vector<std::string> files = {run.output_file, eighty};
      std::sort(files.begin(), files.end());
      EXPECT_EQ(dir.entries(), files);
      continue;
    }
    EXPECT_EQ(r.error, report + traceback_at(c.statement));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{eighty});
    // The question after the name is not asked.
    EXPECT_EQ(r.output.find(c.statement == 27 ? "Specify style" : "Enter number of columns"),
              std::string::npos)
        << r.output;
  }
}

}  // namespace
}  // namespace finalcon
