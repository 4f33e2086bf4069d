// The command-line form, `finalcon [OPTIONS] IN OUT`, through the real program: the style, the grid
// and the layer count told from IN in both styles and on 1 x 1 grids, and given; the restart file
// the same bytes as the dialogue's; nothing read from standard input and nothing of the dialogue
// written; paths of any length and with "//"; wrong arguments; every failure one line on standard
// error with the dialogue's status; the line after the write-out and --quiet.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;
using Words = std::vector<std::string>;

// The line end of the program's own lines: its platform's text line end.
const std::string kEnd = kProgramOnWindows ? "\r\n" : "\n";

// The text is kept with bare line feeds and compared through lines(). One test expects it whole
// after an argument error, another as the very start of what --help prints, so a change in the
// program's usage must be made here to the byte.
constexpr char kUsage[] =
    "Usage: finalcon [--layout classic] [--style 1|2] [--grid NCOL,NROW] [--layers N] [--quiet]\n"
    "                IN OUT\n"
    "       finalcon [--layout double] [--for mf6] [--layered] [--grid NCOL,NROW] [--layers N]\n"
    "                [--quiet] IN OUT\n"
    "       finalcon            (no arguments: the four questions on the console)\n";

// `text` with the program's line ends.
std::string lines(const std::string& text) {
  // Expects bare line feeds: on Windows "a\nb" becomes "a\r\nb", but text that already held "\r\n"
  // would come out as "\r\r\n".
  std::string out;
  // std::string(1, c) gives both arms of the choice the same type, a string; a plain char there
  // would not compile beside kEnd.
  for (char c : text) out += c == '\n' ? kEnd : std::string(1, c);
  return out;
}

// A run of the command line in `dir`; standard input is a pipe kept open, so a run that read it
// would wait until its time is up.
ProgramResult finalcon_with(const TempDir& dir, const Words& arguments, const std::string& in = "",
                            const std::string& out = "") {
  // No output name is filled in here, so tests of wrong arguments can pass any words at all, while
  // finalcon_on() builds on this for the usual two operands.
  ProgramRun run;
  run.directory = dir.path();
  run.arguments = arguments;
  run.input_from = InputFrom::kPipe;
  run.keep_input_open = true;
  // The limit turns a run that waits on the open pipe into a failed test after 30 seconds instead
  // of a test that hangs.
  run.timeout_seconds = 30;
  // The names are handed over apart from the arguments because the two may be spelled differently:
  // a test passes "sub//x.ucn" as the argument and "sub/x.ucn" here.
  run.input_file = in;
  run.output_file = out;
  return run_program(run);
}

// The run `finalcon [options] IN OUT`.
ProgramResult finalcon_on(const TempDir& dir, Words options, const std::string& in,
                          const std::string& out) {
  // `options` is a copy, so adding the operands leaves the caller's list as it was. IN and OUT
  // come last here; a test that needs an option after them calls finalcon_with() directly.
  options.push_back(in);
  options.push_back(out);
  return finalcon_with(dir, options, in, out);
}

// The restart file that the dialogue writes from `in` with those answers.
std::string dialogue_restart(const TempDir& dir, const std::string& in, int style,
                             const std::string& grid) {
  // The dialogue serves as the reference: the tests compare the command line's restart file with
  // these bytes instead of with stored ones. `grid` is the answer as typed, columns, rows and
  // layers with blanks between, such as "10 10 7".
  ProgramRun run = file_dialogue(dir.path(), in, style, "dialogue.ucn", grid);
  const ProgramResult done = run_program(run);
  // Status 4 is let through because one test asks for 7 layers of a file that holds 5, which ends
  // with a warning and a written file. The check is an EXPECT because an ASSERT cannot be used in
  // a function that returns a value.
  EXPECT_EQ(done.exit_status == 0 || done.exit_status == 4, true) << done.error;
  const std::string bytes = read_file(dir.file("dialogue.ucn"));
  // Removed once read, so the directory is left with just the files the test itself put there
  // before the command line runs in it.
  std::remove(dir.file("dialogue.ucn").c_str());
  return bytes;
}

// `count` pairs of a record-framed 10 x 10 file's bytes from pair `first` (counted from 0).
std::string pairs_of(const std::string& file, int first, int count) {
  // A header of 44 bytes and 10 x 10 values of 4 bytes each, both between two 4-byte length
  // fields: 52 + 408 = 460 bytes. Pair 3 of such a file therefore starts at offset 920 and its
  // values record at 972. The sum holds for this grid and the record-framed style only.
  constexpr std::size_t kPair = 4 + 44 + 4 + 4 + 400 + 4;
  // Pairs follow each other with nothing before the first, so whole pairs can be cut out by
  // multiplying. substr() throws if `first` lies beyond the end and returns fewer bytes if `count`
  // does.
  return file.substr(static_cast<std::size_t>(first) * kPair,
                     static_cast<std::size_t>(count) * kPair);
}

// Makes a test's input by running the generator in `dir`, so the output name among the arguments
// is relative to it. The arguments end with columns, rows, layers, saved times and the file name;
// without --style the file is record-framed.
void ucngen(const TempDir& dir, const Words& arguments) {
  ProgramRun gen;
  gen.directory = dir.path();
  gen.program = UCNGEN_PROGRAM;
  gen.arguments = arguments;
  const ProgramResult made = run_program(gen);
  // ASSERT needs a void function, and it leaves only this helper: the calling test goes on after a
  // failed generation, and its later checks then fail as well.
  ASSERT_EQ(made.exit_status, 0) << made.error;
}

// One generated file and what the report must say of it. The file holds layers x times pairs, so 5
// layers at 4 saved times are reported as 20 pairs.
struct Model {
  int style;
  int columns, rows, layers, times;
  std::string time_text;  // as the line after the write-out gives the last saved time
};

// Each model is run three times, with nothing given, with everything given and with the layout
// named, and each restart file must equal the dialogue's. The 1 x 1 grids are the hard ones to
// tell, since a layer there is a single value.
TEST(CommandLineForm, StyleGridAndLayersToldFromTheFileGiveTheDialoguesRestartFile) {
  // ucngen(1): at saved time t the transport step t, time step 1, stress period 10 t, time 10 t.
  const Model models[] = {{1, 20, 30, 5, 4, "time 40 (step 1, period 40, transport step 4)"},
                          {2, 20, 30, 5, 4, "time 40 (step 1, period 40, transport step 4)"},
                          {1, 1, 1, 1, 3, "time 30 (step 1, period 30, transport step 3)"},
                          {2, 1, 1, 1, 3, "time 30 (step 1, period 30, transport step 3)"},
                          {2, 1, 1, 6, 2, "time 20 (step 1, period 20, transport step 2)"},
                          {1, 300, 200, 3, 3, "time 30 (step 1, period 30, transport step 3)"}};
  for (const Model& m : models) {
    SCOPED_TRACE("style " + std::to_string(m.style) + ", " + std::to_string(m.columns) + " x " +
                 std::to_string(m.rows) + " x " + std::to_string(m.layers));
    // A new directory for each model, so that no restart file of an earlier one can be read by
    // mistake if a run writes nothing.
    TempDir dir;
    ucngen(dir,
           {"--style", std::to_string(m.style), std::to_string(m.columns), std::to_string(m.rows),
            std::to_string(m.layers), std::to_string(m.times), "run.ucn"});
    const std::string grid =
        std::to_string(m.columns) + " " + std::to_string(m.rows) + " " + std::to_string(m.layers);
    // The dialogue is told the style and the grid outright, so its result does not depend on the
    // detection that the command line is tested for.
    const std::string expected = dialogue_restart(dir, "run.ucn", m.style, grid);
    const ProgramResult r = finalcon_on(dir, {}, "run.ucn", "restart.ucn");
    EXPECT_EQ(r.exit_status, 0) << r.error;
    EXPECT_EQ(r.error, "");
    // The report uses the singular for one layer, "1 layer of 1 x 1 cells", which the two 1 x 1 x
    // 1 models reach.
    const std::string layers = std::to_string(m.layers) + (m.layers == 1 ? " layer" : " layers");
    // The time in the line is that of the last saved time, while the pair count covers the whole
    // file: 3 layers at 3 times give "time 30" and 9 pairs.
    EXPECT_EQ(r.output, "Wrote restart.ucn: " + layers + " of " + std::to_string(m.columns) +
                            " x " + std::to_string(m.rows) + " cells, " + m.time_text + ", from " +
                            std::to_string(m.layers * m.times) + " pairs of run.ucn" + kEnd);
    EXPECT_EQ(read_file(dir.file("restart.ucn")), expected);
    // The same with everything given.
    const ProgramResult given =
        finalcon_on(dir,
                    {"--style", std::to_string(m.style), "--grid",
                     std::to_string(m.columns) + "," + std::to_string(m.rows),
                     "--layers=" + std::to_string(m.layers), "--quiet"},
                    "run.ucn", "given.ucn");
    EXPECT_EQ(given.exit_status, 0) << given.error;
    EXPECT_EQ(given.output, "");  // --quiet
    EXPECT_EQ(read_file(dir.file("given.ucn")), expected);
    // --layout classic tells the style as no option does.
    const ProgramResult classic =
        finalcon_on(dir, {"--layout", "classic", "-q"}, "run.ucn", "classic.ucn");
    EXPECT_EQ(classic.exit_status, 0) << classic.error;
    EXPECT_EQ(read_file(dir.file("classic.ucn")), expected);
  }
}

// If the count were taken from the first saved time, the first case would come out as 2 layers
// where the file has 9, and its layers 3 to 9 would be refused or lost.
TEST(CommandLineForm, LayersOfALaterSavedTimeBeyondTheFirstOnesAreFoundOnEveryScan) {
  // A file whose first saved time holds fewer layers than a later one: the layer count is the
  // largest index in the file, on small layers (walked), large ones (skipped over) and more
  // layers than the first look takes.
  struct Case {
    // Texts and not numbers, since they go straight into the generator's arguments and the
    // dialogue's answer; only the style is also needed as an int.
    int style;
    std::string columns, rows, first_layers, later_layers, times;
  };
  // A layer of 20 x 30 has 2,400 bytes of values and one of 200 x 200 has 160,000, which gives the
  // small and the large layers. The last case has 5000 layers of one cell, so its largest index
  // lies thousands of pairs into the file.
  for (const Case& c : {Case{1, "20", "30", "2", "9", "3"}, Case{2, "20", "30", "2", "9", "3"},
                        Case{1, "200", "200", "2", "9", "3"}, Case{2, "200", "200", "1", "4", "2"},
                        Case{2, "1", "1", "3", "5000", "2"}}) {
    SCOPED_TRACE(c.columns + " x " + c.rows + ", style " + std::to_string(c.style));
    TempDir dir;
    // A single saved time with the few layers; it must come first in the joined file for the start
    // to mislead.
    ucngen(dir,
           {"--style", std::to_string(c.style), c.columns, c.rows, c.first_layers, "1", "a.ucn"});
    ucngen(dir, {"--style", std::to_string(c.style), "--seed", "7", c.columns, c.rows,
                 c.later_layers, c.times, "b.ucn"});
    // Two files joined end to end are again a valid file, as a file is nothing but its pairs. The
    // first case gives 2 + 9 x 3 = 29 pairs.
    write_file(dir.file("run.ucn"), read_file(dir.file("a.ucn")) + read_file(dir.file("b.ucn")));
    // The dialogue gets the larger layer count, the one the command line has to find for itself.
    const std::string expected =
        dialogue_restart(dir, "run.ucn", c.style, c.columns + " " + c.rows + " " + c.later_layers);
    const ProgramResult r = finalcon_on(dir, {"-q"}, "run.ucn", "restart.ucn");
    EXPECT_EQ(r.exit_status, 0) << r.error;
    EXPECT_EQ(read_file(dir.file("restart.ucn")), expected);
  }
}

// Too many layers is a warning and not a refusal: the restart file is written and reported as
// usual, and only the status and the line on standard error differ from a clean run. Too few
// layers is refused, as the next test shows.
TEST(CommandLineForm, MoreLayersGivenThanTheFileHoldsAreWrittenAsZerosAndReported) {
  TempDir dir;
  ucngen(dir, {"10", "10", "5", "2", "run.ucn"});
  const std::string expected = dialogue_restart(dir, "run.ucn", 1, "10 10 7");
  const ProgramResult r = finalcon_on(dir, {"--layers", "7"}, "run.ucn", "restart.ucn");
  // Status 4 comes with a complete output file, so a script that takes every status but 0 as
  // "nothing written" would be wrong here.
  EXPECT_EQ(r.exit_status, 4);
  EXPECT_EQ(r.error,
            "finalcon: restart.ucn: warning: layers 6-7 are not in the input file; they were "
            "written with zero values." +
                kEnd);
  // The report counts the 7 layers written, not the 5 read, while the pairs are those of the file,
  // 5 layers at 2 saved times.
  EXPECT_EQ(r.output,
            "Wrote restart.ucn: 7 layers of 10 x 10 cells, time 20 (step 1, period 20, "
            "transport step 2), from 10 pairs of run.ucn" +
                kEnd);
  EXPECT_EQ(read_file(dir.file("restart.ucn")), expected);
}

// The same model in both styles, so that each style can be claimed for the file of the other. The
// refusal ends with a hint of what the file looks like where the style or the grid is wrong.
TEST(CommandLineForm, AStyleGridOrLayerCountThatDoesNotFitIsRefusedWithWhatTheFileSeemsToHold) {
  TempDir dir;
  ucngen(dir, {"20", "30", "5", "2", "run.ucn"});
  ucngen(dir, {"--style", "2", "20", "30", "5", "2", "raw.ucn"});
  // Shared end of the messages about run.ucn. The --layers case goes without it, since there the
  // style and grid fit and only the count is too small.
  const std::string looks = "; the file looks record-framed (--style 1) with 20 x 30 cells";
  struct Case {
    Words options;
    std::string in;
    int status;
    std::string line;
  };
  // The offset in the last case follows from the grid: a framed pair of 20 x 30 cells takes 52 + 4
  // + 2400 + 4 = 2460 bytes, so pair 4, the first with a layer above 3, starts at 3 x 2460 = 7380.
  const Case cases[] = {
      {{"--grid", "10,10"},
       "run.ucn",
       8,
       "finalcon: run.ucn: the header of pair 1 (offset 0) gives a layer of 20 x 30 cells, not the "
       "10 x 10 cells of --grid" +
           looks},
      {{"--grid=20,31", "--style=1"},
       "run.ucn",
       8,
       "finalcon: run.ucn: the header of pair 1 (offset 0) gives a layer of 20 x 30 cells, not the "
       "20 x 31 cells of --grid" +
           looks},
      {{"--style", "2"},
       "run.ucn",
       8,
       "finalcon: run.ucn: cannot tell the grid: the file does not start with a whole layer "
       "header of that style; give it with --grid NCOL,NROW" +
           looks},
      {{"--style", "1"},
       "raw.ucn",
       8,
       "finalcon: raw.ucn: cannot tell the grid: the file does not start with a whole layer "
       "header of that style; give it with --grid NCOL,NROW; the file looks raw (--style 2) with "
       "20 x 30 cells"},
      {{"--layers", "3"},
       "run.ucn",
       8,
       "finalcon: run.ucn: the header of pair 4 (offset 7380) gives layer 4, beyond the 3 layers "
       "of --layers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ProgramResult r = finalcon_on(dir, c.options, c.in, "restart.ucn");
    EXPECT_EQ(r.exit_status, c.status);
    // The whole of standard error is compared, so a second line or a usage text after the message
    // would fail the test.
    EXPECT_EQ(r.error, c.line + kEnd);
    EXPECT_EQ(r.output, "");
  }
}

TEST(CommandLineForm, PathsOfAnyLengthAndWithDoubleSlashesAreTakenAsTheyStand) {
  TempDir dir;
  // 300 characters from the working directory, in components that every file system takes.
  const std::string a(120, 'a'), b(120, 'b');
  // The directories must exist before the generator runs, the outer one first, as mkdir() makes
  // one level at a time.
  ASSERT_EQ(mkdir(dir.file(a).c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file(a + "/" + b).c_str(), 0755), 0);
  const std::string folder = a + "/" + b + "/";
  // The folder part is 120 + 1 + 120 + 1 = 242 characters, which leaves 54 letters and the 4 of
  // ".ucn" for the name. Only the path is long; each component stays well below 255.
  const std::string in = folder + std::string(300 - folder.size() - 4, 'i') + ".ucn";
  const std::string out = folder + std::string(300 - folder.size() - 4, 'o') + ".ucn";
  // Guards the arithmetic above: with other folder lengths the test could pass without ever trying
  // a path of 300 characters.
  ASSERT_EQ(in.size(), 300u);
  ProgramRun gen;
  gen.directory = dir.path();
  gen.program = UCNGEN_PROGRAM;
  gen.arguments = {"3", "2", "2", "2", in};
  ASSERT_EQ(run_program(gen).exit_status, 0);
  // The dialogue reads the same bytes under a short name, so the expected result does not hang on
  // how it takes long names.
  write_file(dir.file("short.ucn"), read_file(dir.file(in)));
  const std::string expected = dialogue_restart(dir, "short.ucn", 1, "3 2 2");
  ProgramResult r = finalcon_on(dir, {"--quiet"}, in, out);
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_EQ(read_file(dir.file(out)), expected);
  // A path joined in a script: "sub//x.ucn", a blank at the end of a name kept (Windows itself
  // drops a name's trailing blanks).
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  write_file(dir.file("sub/x.ucn"), read_file(dir.file("short.ucn")));
  const std::string name = kProgramOnWindows ? "restart 1.ucn" : "restart 1.ucn ";
  // The arguments keep the double slash, and the report below must repeat it as given, while the
  // file is looked for under the plain path.
  r = finalcon_with(dir, {"sub//x.ucn", "sub//" + name}, "sub/x.ucn", "sub/" + name);
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_EQ(r.output, "Wrote sub//" + name +
                          ": 2 layers of 3 x 2 cells, time 20 (step 1, period 20, transport step "
                          "2), from 4 pairs of sub//x.ucn" +
                          kEnd);
  EXPECT_EQ(read_file(dir.file("sub/" + name)), expected);
  // Letters outside ASCII (on Windows through the UTF-16 command line).
  ASSERT_EQ(mkdir(dir.file("mod\xc3\xa8le \xce\xb1").c_str(), 0755), 0);
  // A hex escape runs on for as long as hex digits follow. These names work because 'l' and '/'
  // are not hex digits; a letter from a to f straight after an escape would be taken into it.
  write_file(dir.file("mod\xc3\xa8le \xce\xb1/conc.ucn"), read_file(dir.file("short.ucn")));
  r = finalcon_on(dir, {"-q"}, "mod\xc3\xa8le \xce\xb1/conc.ucn",
                  "mod\xc3\xa8le \xce\xb1/RESTART.UCN");
  EXPECT_EQ(r.exit_status, 0) << r.error;
  EXPECT_EQ(read_file(dir.file("mod\xc3\xa8le \xce\xb1/RESTART.UCN")), expected);
}

// Status 2 is kept for faults in the arguments themselves; faults in the files end with 4, 8 or
// 12. run.ucn is a good input, so nothing but the arguments can be what ends these runs.
TEST(CommandLineForm, WrongArgumentsEndWithStatus2AndTheUsage) {
  TempDir dir;
  ucngen(dir, {"3", "2", "2", "2", "run.ucn"});
  // Each entry pairs the words after the program name with the message alone; the prefix, the
  // usage and the closing line are added in the loop. A lone "--" counts as no operand, hence "got
  // 0 operands".
  const std::pair<Words, std::string> cases[] = {
      {{"--stlye", "1", "run.ucn", "out.ucn"}, "unknown option --stlye; did you mean --style?"},
      {{"--layer=3", "run.ucn", "out.ucn"}, "unknown option --layer; did you mean --layers?"},
      {{"run.ucn"}, "expected IN OUT, got 1 operand"},
      {{"run.ucn", "out.ucn", "more.ucn"}, "expected IN OUT, got 3 operands"},
      {{"--"}, "expected IN OUT, got 0 operands"},
      {{"--style", "3", "run.ucn", "out.ucn"},
       "--style must be 1 (record-framed) or 2 (raw), not '3'"},
      {{"--style"}, "--style needs a value"},
      {{"--grid", "3", "run.ucn", "out.ucn"},
       "--grid must be NCOL,NROW (two integers and a comma), not '3'"},
      {{"--grid", "3,x", "run.ucn", "out.ucn"},
       "NROW must be an integer from 0 to 2147483647, not 'x'"},
      {{"--layers", "0", "run.ucn", "out.ucn"},
       "--layers must be an integer from 1 to 2147483647, not '0'"},
      {{"--quiet=yes", "run.ucn", "out.ucn"}, "--quiet takes no value, not 'yes'"},
      {{"--layout", "single", "run.ucn", "out.ucn"},
       "--layout must be classic or double, not 'single'"},
      {{"--layout=", "run.ucn", "out.ucn"}, "--layout must be classic or double, not ''"},
      {{"run.ucn", "out.ucn", "--layout"}, "--layout needs a value"},
      {{"--layuot", "double", "run.ucn", "out.ucn"},
       "unknown option --layuot; did you mean --layout?"},
      {{"--layot=double", "run.ucn", "out.ucn"}, "unknown option --layot; did you mean --layout?"},
      // A record style is a classic file's, whichever comes first.
      {{"--layout", "double", "--style", "2", "run.ucn", "out.ucn"},
       "--style goes with the classic layout: a double-precision stream file has no record "
       "styles"},
      {{"--style=1", "run.ucn", "out.ucn", "--layout=double"},
       "--style goes with the classic layout: a double-precision stream file has no record "
       "styles"},
      {{"-", "out.ucn"},
       "IN '-': the command line reads and writes named files only (IN is read twice, OUT is put "
       "in its place whole); name the file, ./- for one named '-'"},
      {{"run.ucn", "-"},
       "OUT '-': the command line reads and writes named files only (IN is read twice, OUT is put "
       "in its place whole); name the file, ./- for one named '-'"},
      {{"", "out.ucn"}, "IN must not be empty"},
  };
  for (const auto& [arguments, line] : cases) {
    SCOPED_TRACE(line);
    const ProgramResult r = finalcon_with(dir, arguments, "run.ucn");
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.output, "");
    // The expected text is put together with line feeds and converted once as a whole, so the
    // message must not bring kEnd with it.
    EXPECT_EQ(r.error, lines("finalcon: " + line + "\n" + kUsage + "Try 'finalcon --help'.\n"));
  }
  // --help and --version win over faults; both end with status 0.
  for (const Words& help : {Words{"--help"}, Words{"-h", "--stlye"}, Words{"a", "--help", "b"}}) {
    // In the second set of words the misspelled option stands after -h, and in the third --help
    // stands between two operands: neither the fault nor the place may keep the help from being
    // shown.
    const ProgramResult r = finalcon_with(dir, help);
    EXPECT_EQ(r.exit_status, 0);
    // Compares only the beginning, as the list of options follows the usage.
    EXPECT_EQ(r.output.substr(0, lines(kUsage).size()), lines(kUsage));
    EXPECT_NE(r.output.find("--layers N"), std::string::npos);
    // Every option once in the list of options, --layout among them.
    for (const char* option : {"\n  --layout classic|double", "\n  --style 1|2 ", "\n  --for mf6 ",
                               "\n  --layered ", "\n  -q, --quiet "}) {
      // The line break and two blanks at the front tie the match to the start of a line in the
      // list, so the same option named inside the usage or in a description is not counted.
      const std::string line = lines(option);
      const std::size_t at = r.output.find(line);
      EXPECT_NE(at, std::string::npos) << option;
      // If the first search found nothing, `at` is npos and at + 1 wraps to 0; this search then
      // starts over, also finds nothing, and only the check above fails.
      EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << option << " twice";
    }
    EXPECT_EQ(r.error, "");
  }
  const ProgramResult version = finalcon_with(dir, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.output, "finalcon " + std::string(FINALCON_VERSION) + kEnd);
}

// Most of the broken files are cut and joined from one good file of 10 x 10 cells, 3 layers and 2
// times, six pairs of 460 bytes, so the offsets in the messages can be worked out by hand.
TEST(CommandLineForm, EachFailureIsOneLineOnStandardErrorWithTheDialoguesStatus) {
  TempDir dir;
  ucngen(dir, {"10", "10", "3", "2", "run.ucn"});
  const std::string run = read_file(dir.file("run.ucn"));
  // Four whole pairs, then the 52-byte header record of the fifth and the first 100 bytes of its
  // values record. The message gives the offset of that record: 4 x 460 + 52 = 1892.
  write_file(dir.file("cut.ucn"), pairs_of(run, 0, 4) + run.substr(4 * 460, 52 + 100));
  write_file(dir.file("empty.ucn"), "");
  // The text is 31 bytes long, less than a 44-byte or a 52-byte header, so no layout can be
  // recognised in it.
  write_file(dir.file("garbage.ucn"), "not a concentration file at all");
  // A values record shorter than the layer, and a later header of another grid, of layer 0.
  write_file(dir.file("short.ucn"), pairs_of(run, 0, 2) +
                                        framed(header_payload(saved_header(1, 9, 10, 10))) +
                                        framed(values_payload(99, 1)));
  // Three good pairs come first, so the wrong grid is met at offset 3 x 460 = 1380, during the
  // scan and not while the grid is being told from the first header.
  write_file(dir.file("grid.ucn"), pairs_of(run, 0, 3) + pair(1, saved_header(2, 9, 10, 11), 5));
  // The faulty header is the second, at offset 460; the first pair is good, so the style and grid
  // are known by then.
  write_file(dir.file("layer0.ucn"), pairs_of(run, 0, 1) + pair(1, saved_header(0, 9, 10, 10), 5));
  // Serves three times: as an input, as an output, and as a step in the path "folder/../run.ucn",
  // which needs a real directory to pass through.
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
  struct Case {
    Words options;
    std::string in, out;
    int status;
    std::string line;
  };
  // Status 12 stands for input that cannot be opened, ends early or is too large to hold, and 8
  // for content or names that are refused. The last case asks for 20000 x 20000 x 2000000 = 8 x
  // 10^14 values, far above the limit its message names.
  const Case cases[] = {
      {{},
       "cut.ucn",
       "out.ucn",
       12,
       "finalcon: cut.ucn: the file ends inside the values of pair 5 (offset 1892)"},
      {{},
       "empty.ucn",
       "out.ucn",
       12,
       "finalcon: empty.ucn: the file is empty; it holds no layer to restart from"},
      {{},
       "garbage.ucn",
       "out.ucn",
       8,
       "finalcon: garbage.ucn: cannot tell the layout: the file starts neither with a "
       "record-framed layer header (a length field of 44 at offsets 0 and 48), nor with "
       "double-precision stream pairs (52-byte headers of a positive shape and a printable "
       "text), nor with a whole raw pair of a positive grid; give the style with --style 1 "
       "(record-framed) or --style 2 (raw), or --layout double"},
      // Named classic, the file can only be given a style.
      {{"--layout", "classic"},
       "garbage.ucn",
       "out.ucn",
       8,
       "finalcon: garbage.ucn: cannot tell the record style: the file starts neither with a "
       "record-framed layer header (a length field of 44 at offsets 0 and 48) nor with a whole "
       "raw pair of a positive grid; give the style with --style 1 (record-framed) or --style 2 "
       "(raw)"},
      // Named double, a file too short for the first header.
      {{"--layout", "double"},
       "garbage.ucn",
       "out.ucn",
       8,
       "finalcon: garbage.ucn: cannot tell the grid: the file does not start with a whole "
       "double-precision stream header; give it with --grid NCOL,NROW"},
      {{},
       "short.ucn",
       "out.ucn",
       8,
       "finalcon: short.ucn: the values record of pair 3 (offset 972) is shorter than a layer of "
       "10 x 10 values"},
      {{},
       "grid.ucn",
       "out.ucn",
       8,
       "finalcon: grid.ucn: the header of pair 4 (offset 1380) gives a layer of 10 x 11 cells, "
       "not the 10 x 10 cells of the file's first header"},
      {{},
       "layer0.ucn",
       "out.ucn",
       8,
       "finalcon: layer0.ucn: the header of pair 2 (offset 460) gives layer index 0; layer "
       "indexes begin at 1"},
      {{}, "folder", "out.ucn", 8, "finalcon: folder: is a directory, not a concentration file"},
      {{},
       "run.ucn",
       "folder",
       8,
       "finalcon: folder: is a directory; give the restart file a file name"},
      {{"--grid", "20000,20000", "--layers", "2000000"},
       "run.ucn",
       "out.ucn",
       12,
       "finalcon: run.ucn: a grid of 2000000 layers of 20000 x 20000 cells cannot be held in "
       "memory (more than 536,870,911 values, the most a grid holds)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ProgramResult r = finalcon_on(dir, c.options, c.in, c.out);
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_EQ(r.error, c.line + kEnd);
    EXPECT_EQ(r.output, "");
    // A failed run makes no output (and leaves no temporary file: the run's check of the folder).
    EXPECT_FALSE(file_exists(dir.file("out.ucn")));
  }
  // An existing output keeps its bytes after a failure.
  write_file(dir.file("old.ucn"), "the restart file of an earlier run");
  // The cut file fails only at its fifth pair, after four were read, so this shows that the old
  // output is not touched while reading is under way.
  const ProgramResult cut = finalcon_on(dir, {}, "cut.ucn", "old.ucn");
  EXPECT_EQ(cut.exit_status, 12);
  EXPECT_EQ(read_file(dir.file("old.ucn")), "the restart file of an earlier run");
  // The model's own file is never the output, by any spelling.
  for (const std::string out : {"run.ucn", "./run.ucn", "folder/../run.ucn"}) {
    // The second and third spellings differ from the input's name as text, so comparing the two
    // arguments would not catch them.
    const ProgramResult same = finalcon_with(dir, {"run.ucn", out}, "run.ucn");
    EXPECT_EQ(same.exit_status, 8);
    EXPECT_EQ(same.error, "finalcon: " + out +
                              ": the output file is the input file; give the restart file a name "
                              "of its own" +
                              kEnd);
  }
  // The bytes are compared with those read at the start of the test, so a run that refused the
  // name but had already emptied the file would be found out.
  EXPECT_EQ(read_file(dir.file("run.ucn")), run);
  // A missing input: the platform's words for it.
  const ProgramResult missing = finalcon_on(dir, {}, "nope.ucn", "out.ucn");
  EXPECT_EQ(missing.exit_status, 12);
  // rfind() with position 0 can match only at the start, so this is a test for a prefix. What
  // follows it differs between platforms and is left open.
  EXPECT_EQ(missing.error.rfind("finalcon: nope.ucn: cannot be opened: ", 0), 0u) << missing.error;
  // The first line feed must be the last character, which makes it one line with either line end.
  // It relies on the check above: for an empty text both sides would be npos.
  EXPECT_EQ(missing.error.find('\n'), missing.error.size() - 1);
}

TEST(CommandLineForm, AnInputThatIsNoRegularFileIsReadOnlyWithEverythingGiven) {
  // GTEST_SKIP returns from the test, so nothing after it runs on Windows.
  if (kProgramOnWindows) GTEST_SKIP() << "a FIFO is POSIX's";
  TempDir dir;
  ucngen(dir, {"3", "2", "2", "2", "run.ucn"});
  // Nothing ever writes to this FIFO. Opening it for reading would block, so a run that tried
  // would be stopped by the time limit and miss its expected status.
  ASSERT_EQ(mkfifo(dir.file("pipe.ucn").c_str(), 0644), 0);
  // What to give, by what was given of the layout; the FIFO is never opened.
  const std::string start =
      "finalcon: pipe.ucn: is not a regular file, whose start could be read before the scan; ";
  // The two endings differ by layout: a classic file needs style, grid and layers, a
  // double-precision stream only the last two.
  const std::string classic = "give --style, --grid and --layers to read it as it comes";
  const std::string stream = "give --grid and --layers with --layout double to read it as it comes";
  // Each case leaves out at least one thing that its layout needs. Grid and layers alone are not
  // enough, as the style or the double layout would still have to be told from the start of the
  // file.
  const std::pair<Words, std::string> cases[] = {
      {{}, classic + ", or --layout double, --grid and --layers for a double-precision stream"},
      {{"--grid", "3,2", "--layers", "2"},
       classic + ", or --layout double, --grid and --layers for a double-precision stream"},
      {{"--style", "2"}, classic},
      {{"--layout", "classic", "--grid", "3,2", "--layers", "2"}, classic},
      {{"--layout", "double"}, stream},
      {{"--layout", "double", "--grid", "3,2"}, stream},
      {{"--layout", "double", "--layers", "2"}, stream},
  };
  for (const auto& [options, line] : cases) {
    SCOPED_TRACE(line);
    const ProgramResult r = finalcon_on(dir, options, "pipe.ucn", "out.ucn");
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_EQ(r.error, start + line + kEnd);
    EXPECT_EQ(r.output, "");
  }
}

}  // namespace
}  // namespace finalcon
