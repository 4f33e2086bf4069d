// The recipes of the users' documents, run exactly as they are printed: each is taken out of its
// document here (finalcon(1), README.md), so that a recipe that stops working, or one edited
// into something else, fails a test. They run under /bin/sh with this build's finalcon, ucndump
// and ucnconvert first in PATH, on files that ucngen makes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/stream_records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using testing::ProgramResult;
using testing::ProgramRun;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::vector<std::string> lines_of(const std::string& relative_path) {
  std::istringstream in(read_file(std::string(FINALCON_SOURCE_DIR) + "/" + relative_path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text a line of a manual's example prints: its escapes resolved. An escape that is not one
// of those a recipe may use fails the test, so that none is taken for what it is not.
std::string printed_roff(const std::string& line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      text += line[i];
      continue;
    }
    const std::string rest = line.substr(i + 1);
    if (rest.starts_with("e")) {
      text += '\\';
      i += 1;
    } else if (rest.starts_with("-")) {
      text += '-';
      i += 1;
    } else if (rest.starts_with("&") || rest.starts_with("%")) {
      i += 1;
    } else if (rest.starts_with("(aq")) {
      text += '\'';
      i += 3;
    } else if (rest.starts_with("(dq")) {
      text += '"';
      i += 3;
    } else {
      ADD_FAILURE() << "an escape that a recipe does not use, in: " << line;
      return text;
    }
  }
  return text;
}

// The first example (.EX to .EE) of finalcon(1) after the subsection or section `heading`, or
// the one `skipped` examples after it, as printed, one line each.
std::string manual_example(const std::string& heading, int skipped = 0) {
  const std::vector<std::string> lines = lines_of("man/finalcon.1");
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != heading) ++i;
  EXPECT_LT(i, lines.size()) << "finalcon(1) has no " << heading;
  for (int example = 0; example <= skipped; ++example) {
    if (example > 0 && i < lines.size()) ++i;
    while (i < lines.size() && lines[i] != ".EX") {
      EXPECT_FALSE(i > 0 && lines[i].starts_with(".S") && lines[i] != heading)
          << "no example " << skipped + 1 << " under " << heading;
      ++i;
    }
  }
  std::string text;
  for (++i; i < lines.size() && lines[i] != ".EE"; ++i) text += printed_roff(lines[i]) + "\n";
  EXPECT_FALSE(text.empty()) << "no example under " << heading;
  return text;
}

// The first code block of README.md after the heading `heading`, or the one `skipped` blocks
// after it.
std::string readme_block(const std::string& heading, int skipped = 0) {
  const std::vector<std::string> lines = lines_of("README.md");
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != heading) ++i;
  EXPECT_LT(i, lines.size()) << "README.md has no " << heading;
  while (i < lines.size() && !lines[i].starts_with("```")) ++i;
  for (; skipped > 0 && i < lines.size(); --skipped) {
    for (++i; i < lines.size() && !lines[i].starts_with("```"); ++i) {
    }
    for (++i; i < lines.size() && !lines[i].starts_with("```"); ++i) {
    }
  }
  std::string text;
  for (++i; i < lines.size() && !lines[i].starts_with("```"); ++i) text += lines[i] + "\n";
  EXPECT_FALSE(text.empty()) << "no code block under " << heading;
  return text;
}

// A directory of commands named as the documents name them, this build's programs, and of the
// recipe's script.
class Commands {
 public:
  Commands() {
    link(FINALCON_PROGRAM, "finalcon");
    link(UCNDUMP_PROGRAM, "ucndump");
    link(UCNCONVERT_PROGRAM, "ucnconvert");
  }
  std::string path() const { return dir_.path() + ":/usr/bin:/bin"; }
  // A shell script run as the command `name`, in place of any program of that name.
  void replace(const std::string& name, const std::string& text) const {
    unlink(dir_.file(name).c_str());
    write_file(dir_.file(name), "#!/bin/sh\n" + text);
    EXPECT_EQ(chmod(dir_.file(name).c_str(), 0755), 0) << name;
  }
  std::string script(const std::string& text) const {
    write_file(dir_.file("recipe.sh"), text);
    return dir_.file("recipe.sh");
  }

 private:
  void link(const char* program, const char* name) {
    EXPECT_EQ(symlink(program, dir_.file(name).c_str()), 0) << name;
  }
  TempDir dir_;
};

// Runs `script` with /bin/sh in `directory`, with `arguments` after it.
ProgramResult run_script(const Commands& commands, const std::string& directory,
                         const std::string& script,
                         const std::vector<std::string>& arguments = {}) {
  ProgramRun run;
  run.directory = directory;
  run.program = "/bin/sh";
  run.arguments = {commands.script(script)};
  run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
  run.environment = std::vector<std::string>{"PATH=" + commands.path(), "LC_ALL=C"};
  run.check_directory = false;
  return testing::run_program(run);
}

// Writes a concentration file with ucngen: of the classic style 1 or 2, or (style 0) a
// double-precision stream file, with ucngen's `options` besides.
void generate(const std::string& path, int style, int columns, int rows, int layers, int times,
              const std::vector<std::string>& options = {}) {
  ProgramRun run;
  run.directory = ".";
  run.program = UCNGEN_PROGRAM;
  run.arguments = {style == 0 ? "--layout" : "--style",
                   style == 0 ? "double" : std::to_string(style)};
  run.arguments.insert(run.arguments.end(), options.begin(), options.end());
  for (int number : {columns, rows, layers, times}) run.arguments.push_back(std::to_string(number));
  run.arguments.push_back(path);
  run.check_directory = false;
  ASSERT_EQ(testing::run_program(run).exit_status, 0) << path;
}

// The bytes of one pair in a file of the style and grid.
std::size_t pair_bytes(int style, int columns, int rows) {
  return 4 * static_cast<std::size_t>(columns) * rows + (style == 1 ? 60 : 44);
}

// ---- finalcon(1): many model folders
// -------------------------------------------------------------

struct ModelFolders {
  TempDir dir;
  std::string sample = read_file(std::string(FINALCON_SOURCE_DIR) + "/examples/sample.ucn");

  void add(const std::string& name, const std::string& answers, bool with_input = true) {
    const std::string folder = dir.file(name);
    mkdir(folder.c_str(), 0755);
    if (with_input) write_file(folder + "/sample.ucn", sample);
    if (!answers.empty()) write_file(folder + "/answers.txt", answers);
  }
  std::string file(const std::string& folder, const std::string& name) const {
    return dir.file(folder) + "/" + name;
  }
  // The restart file of the sample: its last saved time, the pairs 10 to 12.
  std::string restart() const { return sample.substr(9 * 140); }
};

constexpr char kGoodAnswers[] = "sample.ucn\n1\nRESTART.UCN\n5 4 3\n";

TEST(Recipes, ManyModelFoldersAreAllTriedAndEachFailedRunIsNamedWithItsReason) {
  Commands commands;
  const std::string recipe = manual_example(".SS Many model folders");
  ModelFolders models;
  models.add("a grid", "sample.ucn\n1\nRESTART.UCN\n5 5 3\n");  // the inconsistency (stdout)
  models.add("b good", kGoodAnswers);
  models.add("c missing", "nosuch.ucn\n1\nRESTART.UCN\n5 4 3\n");
  models.add("d typo", "sample.ucn\n1\nRESTART.UCN\n5 x 3\n");  // a warning: status 4
  models.add("e good", kGoodAnswers);
  models.add("f none", "");  // no answers.txt: not a model folder
  const std::string top = models.dir.path();

  ProgramResult r = run_script(commands, top, recipe);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.error,
            "restart-all: these runs need a look:\n"
            "a grid: failed with status 8: Error: either style of unformatted file or number of "
            "columns, rows, layers\n"
            "c missing: failed with status 12: No such file or directory (open, errno=2, "
            "unit=10).\n"
            "d typo: status 4, look before you restart: Invalid decimal character x was detected "
            "(unit= 5).\n");
  // Every folder was tried: those after a failure too.
  for (const char* good : {"b good", "e good"}) {
    EXPECT_EQ(read_file(models.file(good, "RESTART.UCN")), models.restart()) << good;
  }
  // Each run's log holds both streams: the prompts and the report.
  for (const char* folder : {"a grid", "b good", "c missing", "d typo", "e good"}) {
    const std::string log = read_file(models.file(folder, "finalcon.log"));
    EXPECT_NE(log.find("Specify style of the unformatted file;"), std::string::npos) << folder;
  }
  EXPECT_NE(read_file(models.file("c missing", "finalcon.log")).find(" Error occurs at or near"),
            std::string::npos);
  EXPECT_FALSE(testing::file_exists(models.file("f none", "finalcon.log")));

  // Folders named: a folder without answers is a failure then.
  r = run_script(commands, top, recipe, {"b good", "f none"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.error, "restart-all: these runs need a look:\nf none: no answers.txt\n");

  // Every run ending with status 0 is the only success.
  r = run_script(commands, top, recipe, {"b good", "e good"});
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_EQ(r.output, "restart-all: every restart file is written\n");
  EXPECT_EQ(r.error, "");

  // No model folder at all is no success.
  TempDir empty;
  r = run_script(commands, empty.path(), recipe);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.error, "restart-all: no folder here holds an answers.txt\n");
}

// ---- finalcon(1): the file of a model that is still running ------------------------------------

// Offsets at which to cut a file of `pairs` pairs of a header record and a values record of
// these sizes: every record boundary, and inside each record its first bytes, its middle and
// its last bytes (in the record-framed style inside both length fields, too).
std::vector<std::size_t> cuts(std::size_t header_record, std::size_t values_record,
                              std::size_t pairs) {
  std::vector<std::size_t> offsets;
  std::size_t at = 0;
  for (std::size_t p = 0; p < pairs; ++p) {
    for (std::size_t record : {header_record, values_record}) {
      offsets.insert(offsets.end(),
                     {at, at + 1, at + 2, at + record / 2, at + record - 2, at + record - 1});
      at += record;
    }
  }
  offsets.push_back(at);
  return offsets;
}

// A still-running recipe's end on a copy that holds no whole saved time yet: status 1, its
// message, and no restart file.
void expect_no_whole_time(const ProgramResult& r, const std::string& restart) {
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.error.find("no saved time holds every layer"), std::string::npos) << r.error;
  EXPECT_FALSE(testing::file_exists(restart));
}

TEST(Recipes, AModelStillRunningRestartsFromTheLastWholeSavedTimeOfACopyCutAnywhere) {
  Commands commands;
  const std::string recipe = manual_example(".SS The file of a model that is still running");
  constexpr int kColumns = 3, kRows = 2, kLayers = 10, kTimes = 3;  // the recipe's 10 layers
  for (int style : {1, 2}) {
    TempDir dir;
    generate(dir.file("model.ucn"), style, kColumns, kRows, kLayers, kTimes);
    const std::string model = read_file(dir.file("model.ucn"));
    const std::size_t pair = pair_bytes(style, kColumns, kRows);
    const std::size_t time = pair * kLayers;
    ASSERT_EQ(model.size(), time * kTimes);
    const std::size_t frame = style == 1 ? 8 : 0;
    for (std::size_t cut : cuts(44 + frame, 4 * kColumns * kRows + frame, kLayers * kTimes)) {
      SCOPED_TRACE("style " + std::to_string(style) + ", cut at " + std::to_string(cut));
      TempDir work;
      const std::string run = model.substr(0, cut);
      write_file(work.file("run.ucn"), run);
      const ProgramResult r = run_script(commands, work.path(), recipe);
      const std::size_t whole_times = cut / pair / kLayers;
      EXPECT_EQ(read_file(work.file("run.ucn")), run) << "the model's file changed";
      if (whole_times == 0) {
        expect_no_whole_time(r, work.file("RESTART.UCN"));
        continue;
      }
      EXPECT_EQ(r.exit_status, 0) << r.error;
      EXPECT_EQ(read_file(work.file("RESTART.UCN")), model.substr((whole_times - 1) * time, time));
      EXPECT_EQ(r.output,
                "restart file: 10 layers, time " + std::to_string(10 * whole_times) + "\n");
    }
  }
}

// The double-precision recipe, as printed, or with its first line (the model's layers and grid)
// set to `first_line`, as its user sets it.
std::string modflow6_running_recipe(const std::string& first_line = "") {
  std::string recipe = manual_example(".SS The file of a model that is still running", 1);
  const std::string printed = "layers=3 grid=20,30    # the model's NLAY and NCOL,NROW\n";
  EXPECT_TRUE(recipe.starts_with(printed)) << recipe;
  if (!first_line.empty()) recipe = first_line + "\n" + recipe.substr(printed.size());
  return recipe;
}

// The recipe on a model's file cut at every offset of `offsets`: the restart file, when a saved
// time is whole, is its model's reading of the last whole saved time of `layers` pairs of `cells`
// values (of every layer, in layer order), and the run ends with the check of it.
void expect_modflow6_restarts(const std::string& recipe, const std::string& model,
                              std::size_t layers, std::size_t cells,
                              const std::vector<std::size_t>& offsets) {
  Commands commands;
  const std::size_t values = cells / layers, pair = 52 + 8 * values, time = layers * pair;
  for (std::size_t cut : offsets) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    TempDir work;
    const std::string run = model.substr(0, cut);
    write_file(work.file("gwt.ucn"), run);
    const ProgramResult r = run_script(commands, work.path(), recipe);
    EXPECT_EQ(read_file(work.file("gwt.ucn")), run) << "the model's file changed";
    const std::size_t whole_times = cut / time;
    if (whole_times == 0) {
      expect_no_whole_time(r, work.file("restart.bin"));
      continue;
    }
    ASSERT_EQ(r.exit_status, 0) << r.error;
    const std::size_t start = (whole_times - 1) * time;
    EXPECT_EQ(read_file(work.file("whole.bin")), model.substr(0, start + time));
    const testing::InitialFile restart =
        testing::read_initial_file(read_file(work.file("restart.bin")), cells);
    testing::StreamFields expected = testing::stream_header_at(model, start + time - pair);
    expected.m1 = static_cast<std::int32_t>(cells);
    expected.m2 = expected.m3 = 1;
    EXPECT_EQ(restart.header, expected);
    for (std::size_t k = 0; k < layers; ++k) {
      EXPECT_EQ(testing::stream_header_at(model, start + k * pair).m3, static_cast<int>(k + 1));
      for (std::size_t i = 0; i < values; ++i) {
        ASSERT_EQ(restart.values[k * values + i],
                  testing::le64_at(model, start + k * pair + 52 + 8 * i))
            << "layer " << k + 1 << ", cell " << i + 1;
      }
    }
    std::ostringstream totim;
    totim << std::bit_cast<double>(expected.totim_bits);
    EXPECT_TRUE(r.output.starts_with("Wrote restart.bin: initial concentrations of ")) << r.output;
    EXPECT_NE(r.output.find(", from " + std::to_string(whole_times * layers) + " pair"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("    OPEN/CLOSE restart.bin (BINARY)\n"), std::string::npos);
    EXPECT_TRUE(r.output.ends_with("restart file: one record of " + std::to_string(cells) +
                                   " cells, time " + totim.str() + "\n"))
        << r.output;
  }
}

TEST(Recipes, AModflow6ModelStillRunningRestartsFromTheLastWholeSavedTimeOfACopyCutAnywhere) {
  constexpr int kColumns = 20, kRows = 30, kLayers = 3, kTimes = 3;  // the recipe's grid
  constexpr std::size_t kValues = kColumns * kRows;
  TempDir dir;
  generate(dir.file("gwt.ucn"), 0, kColumns, kRows, kLayers, kTimes);
  const std::string model = read_file(dir.file("gwt.ucn"));
  ASSERT_EQ(model.size(), (52 + 8 * kValues) * kLayers * kTimes);
  expect_modflow6_restarts(modflow6_running_recipe(), model, kLayers, kLayers * kValues,
                           cuts(52, 8 * kValues, kLayers * kTimes));
  // Texts of blanks inside, a word more at every saved time ("CONC T1", "CONC T1 T2"): the
  // fields of a listed pair are found from its end.
  std::string texts;
  for (int time = 1; time <= kTimes; ++time) {
    for (int layer = 1; layer <= kLayers; ++layer) {
      testing::StreamFields h = testing::stream_saved(time, kColumns, kRows, layer);
      for (int word = 2; word <= time; ++word) h.text += " T" + std::to_string(word);
      texts += testing::stream_pair(h, 1000u * time + 10u * layer);
    }
  }
  std::vector<std::size_t> boundaries;
  for (std::size_t at = 0; at <= texts.size(); at += 52 + 8 * kValues) boundaries.push_back(at);
  expect_modflow6_restarts(modflow6_running_recipe(), texts, kLayers, kLayers * kValues,
                           boundaries);
}

// An unstructured grid saves one pair of every cell at each saved time.
TEST(Recipes, AModflow6ModelStillRunningOnAnUnstructuredGridRestartsFromItsLastWholePair) {
  constexpr int kColumns = 20, kRows = 30, kLayers = 3, kTimes = 3;
  constexpr std::size_t kNodes = kColumns * kRows * kLayers;
  TempDir dir;
  generate(dir.file("gwt.ucn"), 0, kColumns, kRows, kLayers, kTimes, {"--grid-type", "disu"});
  const std::string model = read_file(dir.file("gwt.ucn"));
  ASSERT_EQ(model.size(), (52 + 8 * kNodes) * kTimes);
  expect_modflow6_restarts(modflow6_running_recipe("layers=1 grid=1800,1"), model, 1, kNodes,
                           cuts(52, 8 * kNodes, kTimes));
}

// A file of more than 2 GiB: the end of its last whole saved time is a number that head takes
// (an awk that prints large numbers as 2.56e+09 by default makes head refuse it). The listing
// of so large a file is given by a stand-in ucndump; head logs the number it is given.
TEST(Recipes, TheStillRunningRecipesCutAFileOfMoreThanTwoGibibytesAtTheExactEnd) {
  struct Case {
    int skipped;
    std::string copy, first_line;
    int layers;
    std::size_t pair;
    std::string line;  // a listed pair; %d the pair, %t the saved time, %k the layer
  };
  const std::vector<Case> cases = {
      {0, "copy.ucn", "copy.ucn: record-framed style, 400 columns x 400 rows", 10,
       4 * 400 * 400 + 60,
       "%d 1 %t 1 1.0E+00 \"CONCENTRATION   \" 400 400 %k 1.0E+00 2.0E+00 1.5E+00"},
      {1, "copy.bin", "copy.bin: double-precision stream, m1 x m2 = 400 x 400", 3,
       8 * 400 * 400 + 52,
       "%d %t 1 1.0E+00 1.0E+00 \"CONCENTRATION   \" 400 400 %k 0 0 1.0E+00 2.0E+00 1.5E+00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy);
    const std::size_t times = (std::size_t{1} << 31) / (c.pair * c.layers) + 2;
    std::string listing = c.first_line + "\n  pair (headings)\n";
    // The whole saved times, then the first pair of one that is cut.
    for (std::size_t pair = 1; pair <= times * c.layers + 1; ++pair) {
      std::string line = c.line;
      line.replace(line.find("%d"), 2, std::to_string(pair));
      line.replace(line.find("%t"), 2, std::to_string((pair - 1) / c.layers + 1));
      line.replace(line.find("%k"), 2, std::to_string((pair - 1) % c.layers + 1));
      listing += line + "\n";
    }
    Commands commands;
    TempDir work;
    write_file(work.file("listing.txt"), listing);
    for (const char* model : {"run.ucn", "gwt.ucn"}) write_file(work.file(model), "");
    commands.replace("ucndump", "cat listing.txt\n");
    commands.replace("head", "echo \"$@\" > head.log\n");
    run_script(commands, work.path(),
               manual_example(".SS The file of a model that is still running", c.skipped));
    EXPECT_EQ(read_file(work.file("head.log")),
              "-c " + std::to_string(times * c.layers * c.pair) + " " + c.copy + "\n");
  }
}

// ---- README.md: the quick start; finalcon(1): its examples --------------------------------------

TEST(Recipes, TheQuickStartMakesAndChecksTheRestartFileOfAModelFolderFromTheCommandLine) {
  Commands commands;
  const std::string recipe = readme_block("## Quick start on a model folder");
  TempDir dir;
  mkdir(dir.file("run1").c_str(), 0755);
  generate(dir.file("run1/PLUV001.UCN"), 1, 40, 30, 5, 3);  // the layers it names
  const std::string model = read_file(dir.file("run1/PLUV001.UCN"));
  const ProgramResult r = run_script(commands, dir.path(), recipe);
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_EQ(r.error, "");
  const std::size_t time = pair_bytes(1, 40, 30) * 5;
  EXPECT_EQ(read_file(dir.file("run1/RESTART.UCN")), model.substr(2 * time));
  EXPECT_EQ(r.output,
            "Wrote RESTART.UCN: 5 layers of 40 x 30 cells, time 30 (step 1, period 30, transport "
            "step 3), from 15 pairs of PLUV001.UCN\nrestart file: 5 layers, time 30\n");
}

TEST(Recipes, TheQuickStartMakesAndChecksTheRestartFileOfAModelFolderFromAnswers) {
  Commands commands;
  const std::string recipe = readme_block("## Quick start on a model folder", 1);
  TempDir dir;
  mkdir(dir.file("run1").c_str(), 0755);
  generate(dir.file("run1/PLUV001.UCN"), 1, 40, 30, 5, 3);  // the grid and layers it names
  const std::string model = read_file(dir.file("run1/PLUV001.UCN"));
  const ProgramResult r = run_script(commands, dir.path(), recipe);
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_EQ(r.error, "");
  const std::size_t time = pair_bytes(1, 40, 30) * 5;
  EXPECT_EQ(read_file(dir.file("run1/RESTART.UCN")), model.substr(2 * time));
  EXPECT_NE(r.output.find("PLUV001.UCN: record-framed style, 40 columns x 30 rows\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("layer indexes 1-5\n"), std::string::npos) << r.output;
  EXPECT_TRUE(r.output.ends_with("restart file: 5 layers, time 30\n")) << r.output;
}

// The double-precision recipe as printed, and the output it shows is the output it gives: the
// initial-concentration file holds one 52-byte header and the last array of every layer.
TEST(Recipes, TheModflow6RecipeWritesTheInitialConcentrationsAndPrintsWhatTheReadmeShows) {
  Commands commands;
  const std::string heading = "## A MODFLOW 6 transport model";
  TempDir dir;
  mkdir(dir.file("gwt1").c_str(), 0755);
  generate(dir.file("gwt1/gwt.ucn"), 0, 20, 30, 3, 8);  // the grid, layers and time it shows
  const std::string model = read_file(dir.file("gwt1/gwt.ucn"));
  const ProgramResult r = run_script(commands, dir.path(), readme_block(heading));
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.output, readme_block(heading, 1));
  const std::size_t cells = 20 * 30, pair = 52 + 8 * cells;
  const std::string restart = read_file(dir.file("gwt1/restart.bin"));
  ASSERT_EQ(restart.size(), 52 + 8 * 3 * cells);
  const std::size_t last = model.size() - 3 * pair;
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(restart.substr(52 + 8 * cells * k, 8 * cells),
              model.substr(last + pair * k + 52, 8 * cells))
        << "layer " << k + 1;
  }
  EXPECT_EQ(restart.substr(0, 40), model.substr(model.size() - pair, 40));  // KSTP..TEXT
}

// The README's first code block is the two commands that a fresh machine runs first (.ci/run takes
// its first line from there): the sample run, then the tests.
TEST(Recipes, TheReadmesFirstCodeBlockIsTheSampleRunAndTheTests) {
  const std::vector<std::string> lines = lines_of("README.md");
  std::vector<std::string> block;
  std::size_t i = 0;
  while (i < lines.size() && !lines[i].starts_with("```")) ++i;
  for (++i; i < lines.size() && !lines[i].starts_with("```"); ++i) block.push_back(lines[i]);
  EXPECT_EQ(block, (std::vector<std::string>{
                       "cmake --workflow --preset default && ./build/finalcon < "
                       "examples/answers.txt && ./build/tools/ucndump examples/restart.ucn 5 4",
                       "cmake --workflow --preset test"}));
}

TEST(Recipes, TheManualsExampleRunsTheSampleFromTheSourceFolder) {
  Commands commands;
  const std::string recipe = manual_example(".SH EXAMPLES");
  TempDir dir;
  mkdir(dir.file("examples").c_str(), 0755);
  for (const char* name : {"examples/sample.ucn", "examples/answers.txt"})
    write_file(dir.file(name), read_file(std::string(FINALCON_SOURCE_DIR) + "/" + name));
  const ProgramResult r = run_script(commands, dir.path(), recipe);
  EXPECT_EQ(r.exit_status, 0) << r.error;
  const std::string sample = read_file(dir.file("examples/sample.ucn"));
  EXPECT_EQ(read_file(dir.file("examples/restart.ucn")), sample.substr(9 * 140));
  EXPECT_NE(r.output.find("3 pairs in 420 bytes, layer indexes 1-3\n"), std::string::npos)
      << r.output;
}

TEST(Recipes, TheManualsShellLoopMakesEveryFoldersRestartFileAndNamesTheOthers) {
  Commands commands;
  const std::string recipe = manual_example(".SS Every model folder, from a shell");
  TempDir dir;
  for (const char* folder : {"model 1", "model2", "cut"}) mkdir(dir.file(folder).c_str(), 0755);
  generate(dir.file("model 1/conc.ucn"), 1, 10, 10, 3, 2);
  generate(dir.file("model2/conc.ucn"), 2, 4, 3, 2, 2);
  generate(dir.file("cut/whole.ucn"), 1, 10, 10, 3, 2);
  write_file(dir.file("cut/conc.ucn"), read_file(dir.file("cut/whole.ucn")).substr(0, 1000));
  const ProgramResult all = run_script(commands, dir.path(), recipe, {"model 1", "model2"});
  EXPECT_EQ(all.exit_status, 0) << all.output;
  EXPECT_EQ(all.output, "");
  for (const char* folder : {"model 1", "model2"}) {
    const std::string model = read_file(dir.file(std::string(folder) + "/conc.ucn"));
    EXPECT_EQ(read_file(dir.file(std::string(folder) + "/RESTART.UCN")),
              model.substr(model.size() / 2))
        << folder;
  }
  const ProgramResult some = run_script(commands, dir.path(), recipe, {"cut", "model2"});
  EXPECT_EQ(some.exit_status, 1);
  EXPECT_EQ(some.output,
            "cut: status 12: finalcon: cut/conc.ucn: the file ends inside the values of pair 3 "
            "(offset 972)\n");
}

TEST(Recipes, TheManualsPipeExampleReadsACompressedDoublePrecisionFileAsItComes) {
  Commands commands;
  const std::string recipe = manual_example(".SS A double-precision file from a pipe");
  TempDir dir;
  ProgramRun gen;
  gen.directory = dir.path();
  gen.program = UCNGEN_PROGRAM;
  gen.arguments = {"--layout", "double", "20", "30", "3", "4", "gwt.ucn"};
  gen.check_directory = false;
  ASSERT_EQ(testing::run_program(gen).exit_status, 0);
  // The restart file of the file itself, told from it.
  const ProgramResult told = run_script(commands, dir.path(), "finalcon -q gwt.ucn told.bin\n");
  ASSERT_EQ(told.exit_status, 0) << told.error;
  ASSERT_EQ(run_script(commands, dir.path(), "gzip gwt.ucn\n").exit_status, 0);
  const ProgramResult r = run_script(commands, dir.path(), recipe);
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_EQ(read_file(dir.file("restart.bin")), read_file(dir.file("told.bin")));
  EXPECT_TRUE(
      r.output.starts_with("Wrote restart.bin: initial concentrations of 3 layers of 20 x "
                           "30 cells, time 20 (step 2, period 2, period time 10), from 12 "
                           "pairs of /dev/stdin\n"))
      << r.output;
}

TEST(Recipes, TheManualsPythonExampleChecksTheStatus) {
  Commands commands;
  std::string recipe = manual_example(".SS From Python");
  TempDir dir;
  mkdir(dir.file("run1").c_str(), 0755);
  generate(dir.file("run1/conc.ucn"), 1, 10, 10, 3, 2);
  write_file(dir.file("example.py"), recipe);
  ProgramRun run;
  run.directory = dir.path();
  run.program = "/usr/bin/python3";
  run.arguments = {"example.py"};
  run.environment = std::vector<std::string>{"PATH=" + commands.path(), "LC_ALL=C"};
  run.check_directory = false;
  ProgramResult r = testing::run_program(run);
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_TRUE(r.output.starts_with("Wrote run1/RESTART.UCN: 3 layers of 10 x 10 cells"))
      << r.output;
  write_file(dir.file("run1/conc.ucn"), "");
  r = testing::run_program(run);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.error,
            "finalcon ended with status 12: finalcon: run1/conc.ucn: the file is empty; it holds "
            "no layer to restart from\n");
}

}  // namespace
}  // namespace finalcon
