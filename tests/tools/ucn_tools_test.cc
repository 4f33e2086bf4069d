// The tools as a user runs them: the bytes that ucngen writes in both styles, what ucndump lists
// for good files and reports for malformed ones, and what all of them do with their command line.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/tool_fixtures.h"

namespace finalcon {
namespace {

using testing::read_file;
using testing::write_file;
using namespace tool_fixtures;

using Names = std::vector<std::string>;

// The framed file is stripped to its payloads and compared with the raw one, so the field-by-field
// checks below read only the raw bytes and still hold for both styles.
TEST(Ucngen, WritesEveryPairWithItsHeaderFieldsAndValuesInBothStyles) {
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"3", "2", "2", "3", "framed.ucn"}).exit_status, 0);
  ASSERT_EQ(ucngen(dir, {"--style", "2", "3", "2", "2", "3", "raw.ucn"}).exit_status, 0);
  const std::string framed_file = read_file(dir.file("framed.ucn"));
  const std::string raw = read_file(dir.file("raw.ucn"));
  // Three times of two layers make 6 pairs. A header payload is 44 bytes and 3 x 2 four-byte
  // values are 24; framing adds 8 bytes to each record, giving 52 + 32 = 84 bytes a pair against
  // 68 raw. These sizes are asserted, not just expected, because the reads below index into the
  // raw bytes.
  ASSERT_EQ(framed_file.size(), 6u * (52 + 32));
  ASSERT_EQ(raw.size(), 6u * (44 + 24));
  // unframe() also checks each record's trailing length field against its leading one, so this
  // line covers the framing as well as the payloads.
  EXPECT_EQ(unframe(framed_file), raw);

  std::size_t at = 0;
  for (int t = 1; t <= 3; ++t) {
    // The offset runs on through both loops and is not reset for a new time: the file holds the
    // layers of time 1, then those of time 2, 68 bytes a pair. Time 2 layer 1 thus starts at 136.
    for (int k = 1; k <= 2; ++k, at += 68) {
      SCOPED_TRACE("time " + std::to_string(t) + " layer " + std::to_string(k));
      EXPECT_EQ(int32_at(raw, at + 0), t);
      EXPECT_EQ(int32_at(raw, at + 4), 1);
      EXPECT_EQ(int32_at(raw, at + 8), 10 * t);
      // Compared for equality without a tolerance: 10, 20 and 30 are exact as 32-bit reals.
      EXPECT_EQ(real_at(raw, at + 12), 10.0f * t);
      EXPECT_EQ(raw.substr(at + 16, 16), "CONCENTRATION   ");
      EXPECT_EQ(int32_at(raw, at + 32), 3);
      EXPECT_EQ(int32_at(raw, at + 36), 2);
      EXPECT_EQ(int32_at(raw, at + 40), k);
      std::vector<float> layer;
      for (std::size_t v = at + 44; v < at + 68; v += 4) layer.push_back(real_at(raw, v));
      // A value tells its layer and time: for layer 2 at time 3 it lies from 2003 to 2004, both
      // ends allowed. Values written under the wrong layer would miss the range by about a
      // thousand.
      for (float v : layer) {
        EXPECT_GE(v, 1000.0f * k + t);
        EXPECT_LE(v, 1000.0f * k + t + 1);
      }
      EXPECT_NE(layer[0], layer[1]);  // not one value repeated
    }
  }
}

TEST(Ucngen, TheSameSeedWritesTheSameBytesAndAnotherSeedOtherValues) {
  TempDir dir;
  for (const char* name : {"a", "b"}) {
    ASSERT_EQ(ucngen(dir, {"--seed", "7", "4", "3", "2", "2", name}).exit_status, 0);
  }
  ASSERT_EQ(ucngen(dir, {"--seed", "8", "4", "3", "2", "2", "c"}).exit_status, 0);
  const std::string a = read_file(dir.file("a")), c = read_file(dir.file("c"));
  EXPECT_EQ(a, read_file(dir.file("b")));
  // With equal sizes, the difference expected below has to come from the content and not from a
  // longer or shorter file.
  ASSERT_EQ(a.size(), c.size());
  EXPECT_EQ(a.substr(0, 52), c.substr(0, 52));  // the first header
  // This remainder also holds the headers of the later pairs, so it shows only that something
  // after the first header depends on the seed.
  EXPECT_NE(a.substr(52), c.substr(52));
}

TEST(Ucngen, ItsListingIsWhatUcndumpReadsBackExactly) {
  for (const char* style : {"1", "2"}) {
    SCOPED_TRACE(std::string("style ") + style);
    TempDir dir;
    ASSERT_EQ(ucngen(dir, {"--style", style, "--listing", "made.txt", "5", "4", "3", "2", "f"})
                  .exit_status,
              0);
    // ucngen takes the layer and time counts after the grid, while ucndump is given only the grid,
    // 5 x 4, and has to find the 3 x 2 = 6 pairs by reading to the end of the file.
    ProgramResult dump = ucndump(dir, {"--style", style, "--exact", "f", "5", "4"});
    ASSERT_EQ(dump.exit_status, 0) << dump.error;
    EXPECT_EQ(dump.output, read_file(dir.file("made.txt")));
    // 6 pairs of a header line and 4 row lines of 5 values.
    EXPECT_EQ(std::count(dump.output.begin(), dump.output.end(), '\n'), 6 * 5);
  }
}

TEST(Ucndump, ListsHeaderFieldsAndTheMinimumMaximumAndMeanOfEachPair) {
  TempDir dir;
  // The length is passed because the text has a zero byte at index 1, where a string made from the
  // bare literal would end. The count is 5 characters, 10 spaces and the final byte: 16, the size
  // of the label field.
  const std::string label("L\0\"x\\          \xff", 16);
  // In the first pair the values sum to 17.5, so the mean over 6 cells is 2.9166667. The negative
  // second value makes the minimum differ from the first cell.
  write_file(dir.file("f"),
             framed(header(7, 3, 2, 1)) + framed(float_values({1, -2, 3, 4.5f, 5, 6})) +
                 framed(header(8, 3, 2, 2, label)) + framed(float_values({NAN, 0, 0, 0, 0, 1})));
  ProgramResult r = ucndump(dir, {"f", "3", "2"});
  ASSERT_EQ(r.exit_status, 0) << r.error;
  EXPECT_NE(r.output.find("     1        7        2        3   1.5000000E+00  \"CONCENTRATION   \""
                          "        3      2      1  -2.0000000E+00   6.0000000E+00   "
                          "2.9166667E+00\n"),
            std::string::npos)
      << r.output;
  // Unprintable label bytes are escaped; the NaN is left out of the statistics.
  EXPECT_NE(r.output.find("\"L\\x00\\x22x\\x5C          \\xFF\""), std::string::npos) << r.output;
  // The mean is 1 / 5 = 0.2: the NaN cell is dropped from the count as well as from the sum, since
  // dividing by all 6 cells would give 0.1666667.
  EXPECT_NE(r.output.find("   0.0000000E+00   1.0000000E+00   2.0000000E-01\n"), std::string::npos)
      << r.output;
  // Both pairs are record-framed with 3 x 2 cells, so the total is 2 x (52 + 32) = 168 bytes.
  EXPECT_NE(r.output.find("2 pairs in 168 bytes, layer indexes 1-2\n"), std::string::npos);
  // The headings name the header's integers as the transport model writes them.
  EXPECT_EQ(r.output.substr(0, r.output.find("\n     1 ")),
            "f: record-framed style, 3 columns x 2 rows\n"
            "  pair   ntrans     kstp     kper            time  label                  cols   rows "
            " layer             min             max            mean");
}

TEST(Ucndump, TheLastLineListsTheLayerIndexesSeenWithRunsCompressed) {
  // The file order differs from the listed order in the last two cases: indexes are sorted,
  // repeats are merged and neighbours joined. So 5, 1, 2, 3, 2 becomes "1-3, 5" although five
  // pairs are counted, and runs may cross zero, as in "-2-0".
  const std::pair<std::vector<std::int32_t>, std::string> cases[] = {
      {{1, 2, 3}, "layer indexes 1-3"},
      {{1, 3}, "layer indexes 1, 3"},
      {{5, 1, 2, 3, 2}, "layer indexes 1-3, 5"},
      {{7, -2, 0, -1, 8, 10}, "layer indexes -2-0, 7-8, 10"},
  };
  for (const auto& [layers, text] : cases) {
    SCOPED_TRACE(text);
    TempDir dir;
    std::string file;
    // A pair of one cell takes 52 + 12 = 64 bytes, which is the factor in the expected byte count
    // below.
    for (std::int32_t layer : layers) {
      file += framed(header(1, 1, 1, layer)) + framed(float_values({1}));
    }
    write_file(dir.file("f"), file);
    // No grid is given here, so the tool has to work out the 1 x 1 cells from the file itself.
    ProgramResult r = ucndump(dir, {"f"});
    EXPECT_EQ(r.exit_status, 0) << r.error;
    // The search starts at the second last character to step over the final line end, and so finds
    // the one before the last line. If there is no earlier line end, npos + 1 is 0 and the whole
    // output is compared.
    EXPECT_EQ(r.output.substr(r.output.rfind('\n', r.output.size() - 2) + 1),
              std::to_string(layers.size()) + " pairs in " + std::to_string(layers.size() * 64) +
                  " bytes, " + text + "\n");
  }
}

// Takes one row of kMalformed per test; the suite of ucnconvert draws on the same table, so a
// changed row affects both tools.
class UcndumpMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(UcndumpMalformed, StopsWithAMessageNamingTheRecordAndItsOffset) {
  const Malformed& c = GetParam();
  TempDir dir;
  write_file(dir.file("f"), c.bytes);
  ProgramResult r = ucndump(dir, {"--style", c.style, "f", c.columns, "2"});
  EXPECT_EQ(r.exit_status, 1);
  // The table leaves the option's name open because the tools differ in it; "--style" is put in
  // here, which turns a hint such as "(STYLE 2)" into "(--style 2)".
  EXPECT_EQ(r.error, "ucndump: f: " + malformed_message(c, "--style") + "\n");
  // The pairs before the malformed record are still listed.
  const bool first_pair_good = c.message.find("pair 1 ") == std::string::npos;
  // Works in both directions: when the message names pair 1, its row must be absent, even if only
  // its values record is bad and its header was readable. The row is searched for with a line end
  // in front, so it has to follow the heading.
  EXPECT_EQ(r.output.find("\n     1 ") != std::string::npos, first_pair_good) << r.output;
}

// GoogleTest builds test names from these strings, so the name of a new row must be unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, UcndumpMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ucndump, AWellFormedFileWithNoPairsOrEmptyValuesRecordsIsListed) {
  TempDir dir;
  write_file(dir.file("empty"), "");
  // With 0 columns the values record has no payload but is still there, as two length fields of 0;
  // leaving it out would make the file end after the layer header, which is malformed.
  write_file(dir.file("zero"), framed(header(1, 0, 2, 1)) + framed(""));
  ProgramResult empty = ucndump(dir, {"empty", "3", "2"});
  EXPECT_EQ(empty.exit_status, 0);
  EXPECT_EQ(empty.output.substr(0, empty.output.find('\n')), "empty: empty file");
  // With no pairs the last line stops after the byte count and has no list of layer indexes.
  EXPECT_NE(empty.output.find("\n0 pairs in 0 bytes\n"), std::string::npos) << empty.output;
  ProgramResult zero = ucndump(dir, {"--exact", "zero", "0", "2"});
  EXPECT_EQ(zero.exit_status, 0) << zero.error;
  // The time is shown as its bits, 3FC00000 for 1.5, and the label as hexadecimal bytes ending in
  // three spaces (20). Each of the 2 rows still gets its line, with nothing after "row".
  EXPECT_EQ(zero.output,
            "header 1 2 3 3FC00000 434F4E43454E54524154494F4E202020 0 2 1\nrow\nrow\n");
}

TEST(Tools, RejectWrongArgumentsWithTheUsageAndStatus2) {
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    std::string message;  // the start of the first line, after "TOOL: "
  };
  // The cases include near misses: "-3" is taken as an operand and not as an option, "+-2" has one
  // sign too many, and 65536 x 65536 is 2^32 cells although each factor is in range by itself.
  const Case cases[] = {
      {"ucngen", {"3", "2", "1", "out"}, "expected NCOL NROW NLAY NTIMES OUTFILE, got 4 operands"},
      {"ucndump", {"f", "3"}, "give both NCOL and NROW, or neither"},
      {"ucndump", {}, "expected FILE [NCOL NROW], got 0 operands"},
      {"ucndump", {"f", "3", "2", "1"}, "expected FILE [NCOL NROW], got 4 operands"},
      {"ucngen",
       {"--style", "3", "3", "2", "1", "1", "out"},
       "--style must be 1 (record-framed) or 2 (raw), not '3'"},
      {"ucndump", {"--style", "0", "f", "3", "2"}, "--style must be 1 (record-framed) or 2 (raw)"},
      {"ucngen", {"3", "x", "1", "1", "out"}, "NROW must be an integer from 0 to "},
      {"ucndump", {"f", "3", "2x"}, "NROW must be an integer from 0 to "},
      {"ucngen", {"-3", "2", "1", "1", "out"}, "NCOL must be an integer from 0 to "},
      {"ucndump", {"f", "-3", "2"}, "NCOL must be an integer from 0 to "},
      {"ucndump", {"f", "3", "+-2"}, "NROW must be an integer from 0 to 2147483647, not '+-2'"},
      {"ucngen", {"3", "+", "1", "1", "out"}, "NROW must be an integer from 0 to "},
      {"ucngen", {"65536", "65536", "1", "1", "out"}, "NCOL x NROW must not"},
      {"ucndump", {"f", "65536", "65536"}, "NCOL x NROW must not"},
      {"ucngen", {"--fast", "3", "2", "1", "1", "out"}, "unknown option --fast"},
      {"ucndump", {"--fast", "f", "3", "2"}, "unknown option --fast"},
      {"ucngen", {"3", "2", "1", "1", "out", "--style"}, "--style needs a value"},
      {"ucndump", {"f", "3", "2", "--style"}, "--style needs a value"},
      {"ucndump", {"--layers", "3", "f"}, "--layers goes with --check-restart"},
      {"ucndump",
       {"--check-restart", "--layers", "0", "f"},
       "--layers must be an integer from 1 to 2147483647, not '0'"},
      {"ucndump", {"--check-restart", "--exact", "f"}, "--exact and --check-restart exclude"},
      {"ucndump", {"--exact=maybe", "f"}, "--exact takes no value, not 'maybe'"},
      {"ucndump", {"--exact=no", "f"}, "--exact takes no value, not 'no'"},
      {"ucndump", {"--=2", "f"}, "unknown option --=2"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string shown = c.name;
    for (const std::string& a : c.arguments) shown += " " + a;
    SCOPED_TRACE(shown);
    // The directory stays empty, so no file "f" exists. A tool that opened its input before
    // checking the arguments would report that failure with status 1 instead.
    const ProgramResult r =
        c.name == "ucngen" ? ucngen(dir, c.arguments) : ucndump(dir, c.arguments);
    EXPECT_EQ(r.exit_status, 2);
    // rfind() with position 0 matches only at the start of the text, so the message has to be the
    // first thing on standard error.
    EXPECT_EQ(r.error.rfind(c.name + ": " + c.message, 0), 0u) << r.error;
    EXPECT_NE(r.error.find("\nUsage: " + c.name), std::string::npos);
    EXPECT_NE(r.error.find("Try '" + c.name + " --help'.\n"), std::string::npos);
    EXPECT_EQ(r.output, "");
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});  // nothing written
}

TEST(Ucndump, AListingThatCannotBeWrittenEndsWithStatus1) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM("Windows has no /dev/full");
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"5", "4", "3", "2", "f"}).exit_status, 0);
  for (const Names& arguments :
       {Names{"f"}, Names{"--exact", "f"}, Names{"--check-restart", "f"}}) {
    SCOPED_TRACE(arguments[0]);
    // The run is built and started in two steps, unlike in run_tool(), because its output has to
    // be redirected in between.
    ProgramRun run = tool_run(UCNDUMP_PROGRAM, dir, arguments);
    run.output_to = testing::OutputTo::kDevice;
    ProgramResult r = run_tool_as(run, UCNDUMP_PROGRAM);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.error, "ucndump: standard output: write failed: No space left on device\n");
  }
}

TEST(Tools, HelpExplainsTheCommandLineAndFailuresOnFilesGiveStatus1) {
  TempDir dir;
  for (const auto& [name, program] :
       {std::pair{"ucngen", UCNGEN_PROGRAM}, std::pair{"ucndump", UCNDUMP_PROGRAM},
        std::pair{"ucnconvert", UCNCONVERT_PROGRAM}}) {
    ProgramResult help = run_tool(program, dir, {"--help"});
    EXPECT_EQ(help.exit_status, 0);
    // The space after the name makes sure that the usage line names exactly this tool and not a
    // longer name that begins the same way.
    EXPECT_EQ(help.output.rfind(std::string("Usage: ") + name + " ", 0), 0u);
    EXPECT_NE(help.output.find("Exit status: 0 "), std::string::npos);
    // The header's integers as the transport model writes them.
    const std::string integers = std::string(name) == "ucngen"
                                     ? "header_int2 (KSTP) 1, header_int3 (KPER) 10*t"
                                     : "KSTP (the time step) and KPER (the stress period)";
    EXPECT_NE(help.output.find(integers), std::string::npos) << help.output;
    // A lone "3" is not a valid operand list for these tools; --version is honoured all the same,
    // and after an operand too.
    ProgramResult version = run_tool(program, dir, {"3", "--version"});
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.output, std::string(name) + " (finalcon) " TOOLS_VERSION "\n");
  }
  // The command line itself is well formed here, so the status is 1, for a failure on a file, and
  // not the 2 of a usage error.
  ProgramResult missing = ucndump(dir, {"missing.ucn", "3", "2"});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.error, "ucndump: missing.ucn: cannot open: No such file or directory\n");
  // The file cannot be created because its parent directories do not exist; the message shows that
  // ucngen does not make them.
  ProgramResult unwritable = ucngen(dir, {"3", "2", "1", "1", "no/such/dir/out"});
  EXPECT_EQ(unwritable.exit_status, 1);
  EXPECT_EQ(unwritable.error,
            "ucngen: no/such/dir/out: cannot create: No such file or directory\n");
}

}  // namespace
}  // namespace finalcon
