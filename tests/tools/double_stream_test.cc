// The tools on double-precision stream files (the newer model generation's concentrations) as a
// user runs them: the bytes ucngen writes for structured, vertex and unstructured grids, what
// ucndump lists and reports of whole, cut and malformed files, the pairs ucnconvert's selections
// keep, and --check-restart on initial-concentration files. Every size and header field is read
// back by the tests' own reader of the layout's table (support/stream_records.h), never by the
// tools' code.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/stream_records.h"
#include "support/temp_dir.h"
#include "tools/tool_fixtures.h"

namespace finalcon {
namespace {

using testing::le64_at;
using testing::read_file;
using testing::stream_header_at;
using testing::stream_header_bytes;
using testing::StreamFields;
using testing::write_file;
using namespace tool_fixtures;

using Names = std::vector<std::string>;

// The fields add up to it: two 4-byte integers, two 8-byte reals, 16 bytes of text and three more
// 4-byte integers, 8 + 16 + 16 + 12 = 52, with no padding or length fields.
constexpr std::size_t kHeader = 52;  // the table's header bytes
constexpr std::size_t kValue = 8;    // and a value's

// A pair of the table as read from a file: its header and its values.
struct Pair {
  StreamFields header;
  std::vector<double> values;
  // The offset of the pair's header from the start of the file.
  std::size_t at = 0;
};

// Every pair of a file, walked by the table: a header, then m1 x m2 values. A file that does not
// end after a whole pair fails the test.
std::vector<Pair> pairs_of(const std::string& file) {
  std::vector<Pair> pairs;
  std::size_t at = 0;
  while (at < file.size()) {
    Pair p;
    p.at = at;
    p.header = stream_header_at(file, at);
    // Both factors are widened before they are multiplied, so the product is not formed in 32
    // bits.
    const auto cells =
        static_cast<std::size_t>(p.header.m1) * static_cast<std::size_t>(p.header.m2);
    for (std::size_t n = 0; n < cells; ++n) {
      // The values go through their bit patterns, so inactive and dry markers and NaNs arrive
      // unchanged.
      p.values.push_back(std::bit_cast<double>(le64_at(file, at + kHeader + kValue * n)));
    }
    // Nothing lies between pairs, so the next header follows the last value. A 3 x 2 pair takes 52
    // + 8 x 6 = 100 bytes. Each step is at least a header long for valid shapes, so the walk ends.
    at += kHeader + kValue * cells;
    pairs.push_back(p);
  }
  // A last pair that claims more bytes than are left carries the offset past the end and fails
  // here. EXPECT is used because a fatal assertion cannot stand in a function that returns a
  // value.
  EXPECT_EQ(at, file.size());
  return pairs;
}

// Comparing bit patterns tells -0 from 0 and lets a NaN equal itself, which comparing doubles does
// not.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A header of the tests with the steps and times given, of the shape m1 x m2, layer m3.
StreamFields fields(std::int32_t kstp, std::int32_t kper, double pertim, double totim,
                    std::int32_t m1, std::int32_t m2, std::int32_t m3) {
  // The text field is 16 bytes wide, so the 13 letters are padded with three blanks. The reals are
  // kept as bits so that whole headers can be compared exactly.
  return {.kstp = kstp,
          .kper = kper,
          .pertim_bits = bits(pertim),
          .totim_bits = bits(totim),
          .text = "CONCENTRATION   ",
          .m1 = m1,
          .m2 = m2,
          .m3 = m3};
}

// The bytes of the values in `list`, in order.
std::string doubles(const std::vector<double>& list) {
  std::string b;
  // Each value takes 8 bytes, least significant byte first.
  for (double v : list) b += testing::le64(bits(v));
  return b;
}

TEST(UcngenDouble, WritesEveryGridTypeWithTheShapeStepsAndTimesOfEachSavedTime) {
  struct Case {
    const char* grid_type;
    std::size_t pairs_per_time;
    std::int32_t m1, m2;
  };
  // 3 columns, 2 rows, 2 layers, 3 saved times.
  const Case cases[] = {{"dis", 2, 3, 2}, {"disv", 2, 6, 1}, {"disu", 1, 12, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid_type);
    TempDir dir;
    ProgramResult r =
        ucngen(dir, {"--layout", "double", "--grid-type", c.grid_type, "3", "2", "2", "3", "f"});
    ASSERT_EQ(r.exit_status, 0) << r.error;
    const std::string file = read_file(dir.file("f"));
    // A pair is 100 bytes for dis and disv and 148 for disu, so the files are 600, 600 and 444
    // bytes long.
    const std::size_t pair_bytes = kHeader + kValue * static_cast<std::size_t>(c.m1 * c.m2);
    ASSERT_EQ(file.size(), 3 * c.pairs_per_time * pair_bytes);
    const std::vector<Pair> pairs = pairs_of(file);
    ASSERT_EQ(pairs.size(), 3 * c.pairs_per_time);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      // Pairs run layer by layer within a saved time. With two pairs for each time, i = 3 gives t
      // = 3 / 2 + 1 = 2 and layer 3 % 2 + 1 = 2. With one pair for each time the layer stays 1, as
      // M3 must for disu.
      const auto t = static_cast<std::int32_t>(i / c.pairs_per_time + 1);
      const auto layer = static_cast<std::int32_t>(i % c.pairs_per_time + 1);
      SCOPED_TRACE("pair " + std::to_string(i + 1));
      const StreamFields& h = pairs[i].header;
      // Two time steps of 5 in each stress period of 10.
      const std::int32_t kstp = t % 2 == 1 ? 1 : 2;
      // For the third saved time this expects step 1 of period 2, 5 into the period and 15 in
      // total: PERTIM starts again with each period while TOTIM runs on.
      EXPECT_EQ(h, fields(kstp, (t + 1) / 2, 5.0 * kstp, 5.0 * t, c.m1, c.m2, layer));
      // The values show their layer and time: 1000 k + t + a fraction, layer after layer.
      const std::size_t layer_cells = 6;
      for (std::size_t n = 0; n < pairs[i].values.size(); ++n) {
        // A disu pair holds all layers, so the layer comes from the cell's place: cell 7 gives 7 /
        // 6 + 1 = 2 and a value from 2000 + t up to, but not including, 2001 + t. In the other
        // grids the header's layer serves.
        const double k = c.pairs_per_time == 1 ? static_cast<double>(n / layer_cells + 1) : layer;
        EXPECT_GE(pairs[i].values[n], 1000 * k + t);
        EXPECT_LT(pairs[i].values[n], 1000 * k + t + 1);
      }
      // The fraction has to vary from cell to cell; constant values would hide cells written in
      // the wrong order.
      EXPECT_NE(pairs[i].values[0], pairs[i].values[1]);
    }
  }
}

TEST(UcngenDouble, MarksInactiveAndDryCellsOfEveryLayerWithTheirExactValues) {
  TempDir dir;
  // Each layer has three cells, and two inactive and one dry fill it exactly. The unstructured
  // record joins both layers, so the marks must start again at the fourth value and not only at
  // the first.
  ASSERT_EQ(ucngen(dir, {"--layout", "double", "--grid-type", "disu", "--inactive", "2", "--dry",
                         "1", "3", "1", "2", "2", "f"})
                .exit_status,
            0);
  for (const Pair& p : pairs_of(read_file(dir.file("f")))) {
    ASSERT_EQ(p.values.size(), 6u);
    // The offsets of the two layers within the joined record of six values.
    for (std::size_t layer : {0u, 3u}) {
      // The marks are compared by bits, since a reader recognises them only as exactly 1e30 and
      // -1e30.
      EXPECT_EQ(bits(p.values[layer + 0]), bits(1e30));
      EXPECT_EQ(bits(p.values[layer + 1]), bits(1e30));
      EXPECT_EQ(bits(p.values[layer + 2]), bits(-1e30));
    }
  }
  // The first N and the last N cells of each layer, and no other.
  ASSERT_EQ(
      ucngen(dir, {"--layout", "double", "--inactive", "1", "--dry", "2", "5", "1", "2", "2", "g"})
          .exit_status,
      0);
  const std::vector<Pair> pairs = pairs_of(read_file(dir.file("g")));
  ASSERT_EQ(pairs.size(), 4u);
  for (const Pair& p : pairs) {
    ASSERT_EQ(p.values.size(), 5u);
    EXPECT_EQ(bits(p.values[0]), bits(1e30));
    // Unmarked cells only have to be far from both marks in size; their values are checked in the
    // test above.
    for (std::size_t n : {1u, 2u}) EXPECT_LT(std::fabs(p.values[n]), 1e29) << n;
    EXPECT_EQ(bits(p.values[3]), bits(-1e30));
    EXPECT_EQ(bits(p.values[4]), bits(-1e30));
  }
}

// ucngen writes the listing from what it meant to store, and ucndump --exact makes one from the
// bytes of the file. Equal texts show that the writer and the reader agree on every field.
TEST(UcngenDouble, ItsListingIsWhatUcndumpReadsBackExactly) {
  for (const char* grid_type : {"dis", "disv", "disu"}) {
    SCOPED_TRACE(grid_type);
    TempDir dir;
    ASSERT_EQ(ucngen(dir, {"--layout", "double", "--grid-type", grid_type, "--inactive", "1",
                           "--listing", "made.txt", "4", "3", "2", "2", "f"})
                  .exit_status,
              0);
    ProgramResult dump = ucndump(dir, {"--exact", "f"});
    ASSERT_EQ(dump.exit_status, 0) << dump.error;
    EXPECT_EQ(dump.output, read_file(dir.file("made.txt")));
  }
  // Every field and value in hexadecimal, 16 digits a real.
  TempDir dir;
  // Agreement alone would miss an error shared by both tools, so this file is built by the tests'
  // own writer and compared with fixed text. Its fields all differ, so two swapped ones would
  // show.
  write_file(dir.file("f"),
             stream_header_bytes(fields(7, 8, 0.5, 2.5, 2, 1, 3)) + doubles({1.0, -1e30}));
  ProgramResult dump = ucndump(dir, {"--exact", "f"});
  // Reals appear as their bit patterns: 0.5 is 3FE0000000000000 and 2.5 is 4004000000000000. The
  // text is given as its 16 bytes, which end in 202020 for the padding blanks. Integers stay
  // decimal.
  EXPECT_EQ(dump.output,
            "header 7 8 3FE0000000000000 4004000000000000 434F4E43454E54524154494F4E202020 2 1 3\n"
            "row 3FF0000000000000 C6293E5939A08CEA\n");
}

TEST(UcndumpDouble, ListsTheFieldsAndCountsInactiveAndDryCellsApartFromTheSummary) {
  TempDir dir;
  // In the first pair the summary covers 1, 3 and 2 alone: minimum 1, maximum 3, mean 2. The NaN
  // counts neither as inactive nor as dry, and does not spoil the mean. The second pair has marked
  // cells only, so its summary shows dashes instead of numbers.
  write_file(dir.file("f"), stream_header_bytes(fields(2, 5, 0.25, 12.5, 3, 2, 1)) +
                                doubles({1, 1e30, -1e30, 3, NAN, 2}) +
                                stream_header_bytes(fields(2, 5, 0.25, 12.5, 3, 2, 2)) +
                                doubles({1e30, 1e30, 1e30, -1e30, -1e30, 1e30}));
  ProgramResult r = ucndump(dir, {"f"});
  ASSERT_EQ(r.exit_status, 0) << r.error;
  EXPECT_EQ(r.output,
            "f: double-precision stream, m1 x m2 = 3 x 2\n"
            "  pair     kstp     kper          pertim           totim  text                  "
            "     m1     m2     m3 inactive      dry             min             max            "
            "mean\n"
            "     1        2        5   2.5000000E-01   1.2500000E+01  \"CONCENTRATION   \"    "
            "      3      2      1        1        1   1.0000000E+00   3.0000000E+00   "
            "2.0000000E+00\n"
            "     2        2        5   2.5000000E-01   1.2500000E+01  \"CONCENTRATION   \"    "
            "      3      2      2        4        2               -               -            "
            "   -\n"
            "2 pairs in 200 bytes, layer indexes 1-2\n");
}

// Only exactly 1e30 and -1e30 are inactive and dry: the reals next to them are values (their
// sum is 0).
TEST(UcndumpDouble, OnlyExactly1e30AndMinus1e30AreInactiveAndDry) {
  TempDir dir;
  // The neighbours of the marks are the nearest doubles beyond them. A test with a tolerance, or
  // one done in 32-bit reals, would count them as marks. Doubles near 1e30 lie about 1.4e14 apart,
  // so adding the two 4s leaves the sum unchanged, and the last value brings it to 0.
  write_file(dir.file("f"), stream_header_bytes(fields(2, 5, 0.25, 12.5, 6, 1, 1)) +
                                doubles({std::nextafter(1e30, 2e30), 1e30, -1e30, 4, 4,
                                         std::nextafter(-1e30, -2e30)}));
  ProgramResult r = ucndump(dir, {"f"});
  ASSERT_EQ(r.exit_status, 0) << r.error;
  // The row of pair 1 is found by its number in the first column; the added 1 steps over the
  // newline.
  const std::string line = r.output.substr(r.output.find("\n     1 ") + 1);
  // The comparison starts at the M3 column, so the text holds M3 1, one inactive cell, one dry
  // cell and then the summary.
  EXPECT_EQ(line.substr(line.find("  1        1")),
            "  1        1        1  -1.0000000E+30   1.0000000E+30   0.0000000E+00\n"
            "1 pairs in 100 bytes, layer indexes 1\n")
      << r.output;
}

TEST(UcndumpDouble, ACutFileIsListedUpToTheCutAndReportedThere) {
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"--layout", "double", "3", "2", "2", "3", "whole"}).exit_status, 0);
  const std::string whole = read_file(dir.file("whole"));  // 6 pairs of 100 bytes
  struct Case {
    std::size_t length;
    std::string message;  // after "ucndump: f: "
    std::size_t pairs_listed;
  };
  // Pair n starts at offset 100 (n - 1), with its values 52 bytes later. A cut at 552 falls
  // exactly after the header of pair 6 and has wording of its own, while a cut at 380 leaves 380 -
  // 352 = 28 of the 48 value bytes of pair 4.
  const Case cases[] = {
      {550, "header of pair 6 at offset 500: file ends after 50 of the record's 52 bytes", 5},
      {552, "values of pair 6 at offset 552: file ends after the header", 5},
      {530, "header of pair 6 at offset 500: file ends after 30 of the record's 52 bytes", 5},
      {352, "values of pair 4 at offset 352: file ends after the header", 3},
      {380, "values of pair 4 at offset 352: file ends after 28 of the record's 48 bytes", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    write_file(dir.file("f"), whole.substr(0, c.length));
    ProgramResult r = ucndump(dir, {"f"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.error, "ucndump: f: " + c.message + "\n");
    // The pairs before the cut are listed, and no other.
    const auto listed = [&](std::size_t n) {
      return r.output.find("\n" + std::string(5, ' ') + std::to_string(n) + " ") !=
             std::string::npos;
    };
    EXPECT_TRUE(listed(c.pairs_listed)) << r.output;
    // The pair that is cut must have no row at all, even when its header was read whole.
    EXPECT_FALSE(listed(c.pairs_listed + 1)) << r.output;
  }
  // Cut inside its first pair the file's layout cannot be told; given, the cut is reported.
  write_file(dir.file("f"), whole.substr(0, 90));
  ProgramResult untold = ucndump(dir, {"f"});
  EXPECT_EQ(untold.exit_status, 1);
  EXPECT_EQ(untold.error.rfind("ucndump: f: cannot tell the layout: ", 0), 0u) << untold.error;
  ProgramResult given = ucndump(dir, {"--layout", "double", "f"});
  EXPECT_EQ(given.exit_status, 1);
  EXPECT_EQ(given.error,
            "ucndump: f: values of pair 1 at offset 52: file ends after 38 of the record's 48 "
            "bytes\n");
}

TEST(UcndumpDouble, AHeaderOfAnotherShapeIsReportedWithWhatTheFileLooks) {
  TempDir dir;
  const std::string pair =
      stream_header_bytes(fields(1, 1, 1, 1, 3, 2, 1)) + doubles({1, 2, 3, 4, 5, 6});
  // The third pair has six cells like the others, so the file's size gives nothing away. Only
  // comparing M1 and M2 with those of pair 1 finds the change from 3 x 2 to 2 x 3.
  write_file(dir.file("f"), pair + pair + stream_header_bytes(fields(1, 1, 1, 1, 2, 3, 2)) +
                                doubles({1, 2, 3, 4, 5, 6}));
  ProgramResult r = ucndump(dir, {"--layout", "double", "f"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.error,
            "ucndump: f: header of pair 3 at offset 200: its grid is m1 2 x m2 3, not the 3 x 2 "
            "of pair 1\n");
  // A classic style given to a double stream: the hint names the layout.
  write_file(dir.file("g"), pair + pair);
  // The style makes ucndump read the file as classic, which fails. Only the end of the message is
  // checked: the layout and grid that the bytes do fit.
  ProgramResult styled = ucndump(dir, {"--style", "2", "g"});
  EXPECT_EQ(styled.exit_status, 1);
  EXPECT_NE(styled.error.find("; the file looks double-precision stream (--layout double) with "
                              "3 x 2 cells\n"),
            std::string::npos)
      << styled.error;
}

TEST(UcndumpDouble, TellsTheLayoutOfAPipeAndRefusesClassicForIt) {
  TempDir dir;
  // Pairs of 52 + 8 x 4000 bytes: the walk over the next headers reads far ahead in the pipe.
  ASSERT_EQ(ucngen(dir, {"--layout", "double", "80", "50", "2", "3", "f"}).exit_status, 0);
  const std::string file = read_file(dir.file("f"));
  // A pipe cannot be rewound, so the bytes read while telling the layout must still reach the
  // listing. The totals below would fall short if any were lost.
  ProgramRun dump = tool_run(UCNDUMP_PROGRAM, dir, {"-"});
  dump.input = file;
  dump.input_from = testing::InputFrom::kPipe;
  ProgramResult listed = run_tool_as(dump, UCNDUMP_PROGRAM);
  EXPECT_EQ(listed.exit_status, 0) << listed.error;
  EXPECT_EQ(listed.output.substr(0, listed.output.find('\n')),
            "standard input: double-precision stream, m1 x m2 = 80 x 50");
  EXPECT_NE(listed.output.find("\n6 pairs in " + std::to_string(file.size()) + " bytes"),
            std::string::npos);
  // Two steps to a period make the second saved time step 2 of period 1. Its two layers are pairs
  // 3 and 4, which start after two whole pairs.
  ProgramRun convert = tool_run(UCNCONVERT_PROGRAM, dir, {"--step", "2,1", "-", "out"});
  convert.input = file;
  convert.input_from = testing::InputFrom::kPipe;
  ProgramResult converted = run_tool_as(convert, UCNCONVERT_PROGRAM);
  EXPECT_EQ(converted.exit_status, 0) << converted.error;
  const std::size_t pair = 52 + 8 * 4000;
  EXPECT_EQ(read_file(dir.file("out")), file.substr(2 * pair, 2 * pair));
  // The layout given here contradicts the file, and the tool names the contradiction instead of
  // reading the bytes as classic records.
  ProgramResult classic = ucndump(dir, {"--layout", "classic", "f"});
  EXPECT_EQ(classic.exit_status, 1);
  EXPECT_EQ(classic.error,
            "ucndump: f: is a double-precision stream file, not a classic one as --layout "
            "classic says\n");
}

// A file of four saved times of a 2 x 1 grid and 2 layers, every header's fields telling the
// time t: kstp t, kper 10 + t, pertim t / 2, totim 0.1 t (not a 32-bit real's value).
std::string four_times() {
  std::string file;
  for (int t = 1; t <= 4; ++t) {
    for (int k = 1; k <= 2; ++k) {
      // The values name their time and layer as well: layer 2 of time 3 holds 302 and 302.5. No
      // two pairs are alike, so a wrong selection cannot yield the right bytes.
      file += stream_header_bytes(fields(t, 10 + t, t / 2.0, 0.1 * t, 2, 1, k)) +
              doubles({100.0 * t + k, 100.0 * t + k + 0.5});
    }
  }
  return file;
}
// The bytes of one pair of four_times(): a header and two values, 68 in all. It must follow any
// change to the grid there.
constexpr std::size_t kFourTimesPair = 52 + 16;

TEST(UcnconvertDouble, SelectionsKeepTheirPairsBitForBitInTheirOwnLayout) {
  const std::string in = four_times();
  // The numbers count from 1 as ucndump's do. Time t has pairs 2t - 1 and 2t, so pairs({5, 6}) is
  // the third time.
  auto pairs = [&](std::vector<int> numbers) {  // pairs by their number from 1
    std::string out;
    for (int n : numbers) out += in.substr((n - 1) * kFourTimesPair, kFourTimesPair);
    return out;
  };
  struct Case {
    Names options;
    std::string out;
  };
  // An empty expected output stands for a refusal. The time 2 is tried because it is PERTIM of the
  // fourth saved time but nobody's TOTIM. For --step the order is KSTP,KPER, so 14,4 finds nothing
  // where 4,14 does. Selections given together add up: --time 0.1 with --last keeps the first and
  // the last time. With none, everything is copied.
  const Case cases[] = {
      // TOTIM as a 64-bit real: 0.3 is 0.1 x 3 only as the decimal number is read; a 32-bit
      // real of 0.3 is none of the times. PERTIM is not the time.
      {{"--time", "0.2"}, pairs({3, 4})},
      {{"--time", "0.30000000000000004"}, pairs({5, 6})},
      {{"--time", "2"}, ""},
      {{"--step", "4,14"}, pairs({7, 8})},
      {{"--step", "14,4"}, ""},
      {{"--step", "4,13"}, ""},  // KSTP of one time, KPER of another
      {{"--step", "3,14"}, ""},
      {{"--last"}, pairs({7, 8})},
      {{"--time", "0.1", "--last"}, pairs({1, 2, 7, 8})},
      {{}, in},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& o : c.options) shown += o + " ";
    SCOPED_TRACE(shown);
    TempDir dir;
    // A new directory for each case means that no earlier output can be mistaken for this one's.
    write_file(dir.file("in"), in);
    Names arguments = c.options;
    arguments.insert(arguments.end(), {"in", "out"});
    ProgramResult r = ucnconvert(dir, arguments);
    // Keeping nothing is an error with status 1, not an empty output file.
    if (c.out.empty()) {
      EXPECT_EQ(r.exit_status, 1);
      EXPECT_EQ(r.error, "ucnconvert: in: the selection keeps none of its 8 pairs\n");
      continue;
    }
    ASSERT_EQ(r.exit_status, 0) << r.error;
    const std::string out = read_file(dir.file("out"));
    EXPECT_EQ(out, c.out);
    // Read back by the table: pairs of the double stream, nothing between them.
    EXPECT_EQ(pairs_of(out).size(), c.out.size() / kFourTimesPair);
  }
}

TEST(UcnconvertDouble, LastOfAnUnstructuredFileIsItsLastRecordAndARestartFile) {
  TempDir dir;
  // Unstructured output puts both layers of 6 cells in one record, so the last saved time is a
  // single record with M1 = 12. That is the form that --check-restart accepts as initial
  // concentrations.
  ASSERT_EQ(ucngen(dir, {"--layout", "double", "--grid-type", "disu", "--dry", "1", "3", "2", "2",
                         "4", "run.bin"})
                .exit_status,
            0);
  ASSERT_EQ(ucnconvert(dir, {"--last", "run.bin", "restart.bin"}).exit_status, 0);
  const std::string run = read_file(dir.file("run.bin"));
  const std::string restart = read_file(dir.file("restart.bin"));
  ASSERT_EQ(restart.size(), 52u + 8 * 12);
  // The last 148 bytes of the run must be copied unchanged, header included.
  EXPECT_EQ(restart, run.substr(run.size() - restart.size()));
  const testing::InitialFile initial = testing::read_initial_file(restart, 12);
  // The fourth saved time is 4 x 5 = 20.
  EXPECT_EQ(initial.header.totim_bits, bits(20.0));
  // Index 5 is the last cell of the first layer, which --dry 1 marks. The mark has to survive the
  // selection.
  EXPECT_EQ(initial.values[5], bits(-1e30));
  // The tool's own check must agree with the independent reader used above.
  ProgramResult check = ucndump(dir, {"--check-restart", "--cells", "12", "restart.bin"});
  EXPECT_EQ(check.exit_status, 0) << check.output;
  EXPECT_EQ(check.output, "restart file: one record of 12 cells, time 20\n");
}

TEST(UcnconvertDouble, RefusesTheClassicOptionsAndLeavesOutAsItWas) {
  TempDir dir;
  // The input would convert without these options, so the refusal is due to the option alone.
  write_file(dir.file("in"), four_times());
  write_file(dir.file("out"), "old content");
  const std::pair<Names, std::string> cases[] = {
      {{"--to", "1", "in", "out"},
       "ucnconvert: in: --to does not go with a double-precision stream file: it is copied in "
       "its own layout\n"},
      {{"--ntrans", "1", "in", "out"},
       "ucnconvert: in: --ntrans does not go with a double-precision stream file: its header "
       "has no transport step\n"},
  };
  for (const auto& [arguments, error] : cases) {
    SCOPED_TRACE(arguments[0]);
    ProgramResult r = ucnconvert(dir, arguments);
    // The layout is known only once the input has been read, so this is a failure with status 1.
    // With --layout double on the command line, the same --to is a usage fault with status 2.
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.error, error);
    // An existing output must stay untouched, so the refusal has to come before anything replaces
    // it.
    EXPECT_EQ(read_file(dir.file("out")), "old content");
  }
  // No partial or temporary file may remain beside the two.
  EXPECT_EQ(dir.entries(), (Names{"in", "out"}));
}

// An initial-concentration record of the table: a header of the shape m1, m2, m3 and `cells`
// values.
std::string initial(std::int32_t m1, std::int32_t m2, std::int32_t m3, std::size_t cells,
                    double totim = 25) {
  // The number of values is given apart from the shape, so a test can write a header that
  // contradicts the data after it. The total time can be changed for the layered files, whose
  // times must agree.
  return stream_header_bytes(fields(2, 5, 5, totim, m1, m2, m3)) +
         testing::stream_values(cells, 0x3FF0000000000000u);
}

TEST(CheckRestartDouble, AWholeRecordOfTheCellsPasses) {
  TempDir dir;
  // M1 carries the whole cell count and M2 and M3 are 1, the form required of a single-record
  // restart file.
  write_file(dir.file("restart.bin"), initial(24, 1, 1, 24));
  // The options reach 24 cells in different ways: as a plain count, as 4 x 3 x 2 and as 12 x 1 x
  // 2. With no count given, the file's own header supplies it.
  for (const Names& options :
       {Names{}, Names{"--cells", "24"}, Names{"--grid", "4,3", "--layers", "2"},
        Names{"--grid=12,1", "--layers=2"}, Names{"--layout", "double"}}) {
    ProgramResult r = check_restart(dir, options, "restart.bin");
    EXPECT_EQ(r.exit_status, 0) << r.output << r.error;
    EXPECT_EQ(r.output, "restart file: one record of 24 cells, time 25\n");
    EXPECT_EQ(r.error, "");
  }
}

TEST(CheckRestartDouble, EachThingThatDoesNotHoldHasItsLine) {
  struct Case {
    const char* name;
    std::string bytes;
    Names options;
    std::string lines;  // each after "not a restart file: "
  };
  // The reference is 52 + 8 x 24 = 244 bytes, and most cases alter or repeat it.
  const std::string whole = initial(24, 1, 1, 24);
  // Size and header are judged separately, and each finding has its own line. A 4 x 3 header
  // before 12 values has the right length and fails only in M1 and M2. Against 36 expected cells
  // both the size, 52 + 8 x 36 = 340, and M1 are wrong. With fewer than 52 bytes there is no
  // header to judge, so only that is said.
  const Case cases[] = {
      {"one byte short",
       whole.substr(0, whole.size() - 1),
       {"--cells", "24"},
       "243 bytes, not the 244 of a header and 24 values (52 + 8 x 24)\n"},
      {"one byte long",
       whole + "x",
       {"--cells", "24"},
       "245 bytes, not the 244 of a header and 24 values (52 + 8 x 24)\n"},
      {"another M1", initial(23, 1, 1, 24), {"--cells", "24"}, "m1 is 23, not 24\n"},
      {"the grid's M1 and M2",
       initial(4, 3, 1, 12),
       {"--grid", "4,3", "--layers", "1"},
       "m1 is 4, not 12\nm2 is 3, not 1\n"},
      {"a layer's M3", initial(24, 1, 2, 24), {"--cells", "24"}, "m3 is 2, not 1\n"},
      {"fewer cells than the grid's",
       whole,
       {"--grid", "4,3", "--layers", "3"},
       "244 bytes, not the 340 of a header and 36 values (52 + 8 x 36)\nm1 is 24, not 36\n"},
      {"a header cut short",
       whole.substr(0, 40),
       {"--cells", "24"},
       "40 bytes, fewer than the 52 of a header\n"},
      {"the model's output of two saved times",
       initial(24, 1, 1, 24) + initial(24, 1, 1, 24),
       {},
       "488 bytes, not the 244 of a header and 24 values (52 + 8 x 24)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("f"), c.bytes);
    ProgramResult r = check_restart(dir, c.options, "f");
    EXPECT_EQ(r.exit_status, 1) << r.error;
    // The findings are the result of the check and go to standard output. Standard error stays
    // empty although the status is 1.
    EXPECT_EQ(r.output, not_a_restart(c.lines));
    EXPECT_EQ(r.error, "");
  }
}

TEST(CheckRestartDouble, LayeredFilesPassOnlyWithEveryLayerWholeAndOfOneTime) {
  // FILE is only the base of the names: restart.bin with 3 layers stands for restart.L1.bin to
  // restart.L3.bin, and no restart.bin is ever written here.
  const Names options = {"--check-restart", "--layered", "--grid",     "3,2",
                         "--layers",        "3",         "restart.bin"};
  TempDir dir;
  for (std::int32_t k = 1; k <= 3; ++k) {
    // In layered files each layer keeps its grid shape, M1 = 3 and M2 = 2, and its own number in
    // M3, unlike the single record with every cell in M1.
    write_file(dir.file("restart.L" + std::to_string(k) + ".bin"), initial(3, 2, k, 6));
  }
  ProgramResult good = ucndump(dir, options);
  EXPECT_EQ(good.exit_status, 0) << good.output;
  EXPECT_EQ(good.output, "restart file: 3 layers of 6 cells, time 25\n");

  std::filesystem::remove(dir.file("restart.L2.bin"));
  // Layer 3 now has three faults at once: one byte too few, the M3 of layer 2, and a total time of
  // 30 where layer 1 has 25. Its header is still whole, so all of them can be seen.
  write_file(dir.file("restart.L3.bin"), initial(3, 2, 2, 6, 30).substr(0, 99));
  ProgramResult bad = ucndump(dir, options);
  EXPECT_EQ(bad.exit_status, 1);
  // The check goes on after the missing layer 2 and lists every fault of layer 3 in a fixed order:
  // size, M3, then the fields that differ from layer 1.
  EXPECT_EQ(bad.output,
            "not a restart file: layer 2 (restart.L2.bin): cannot open: No such file or "
            "directory\n"
            "not a restart file: layer 3 (restart.L3.bin): 99 bytes, not the 100 of a header and "
            "6 values (52 + 8 x 6)\n"
            "not a restart file: layer 3 (restart.L3.bin): m3 is 2, not 3\n"
            "not a restart file: layer 3 (restart.L3.bin): header fields differ: another totim "
            "than layer 1\n");
  EXPECT_EQ(bad.error, "");
}

// Each saved-result field of a layer file that differs from layer 1's is named: layers 2 to 6
// differ in one field each, 7 in two and 8 in three.
TEST(CheckRestartDouble, LayeredFilesOfAnotherSavedResultFieldAreNamedByIt) {
  TempDir dir;
  const StreamFields first = fields(2, 5, 5, 25, 3, 2, 1);
  for (std::int32_t k = 1; k <= 8; ++k) {
    StreamFields h = first;
    // M3 is correct in every file, so the differences below are the only faults that can be
    // reported.
    h.m3 = k;
    // Each condition lists the layers that differ in that field. Layer 8, for example, is named in
    // three of them and so differs in kstp, kper and text. The table of expected names below must
    // be kept in step.
    if (k == 2 || k == 7 || k == 8) h.kstp = 3;
    if (k == 3 || k == 8) h.kper = 6;
    if (k == 4) h.pertim_bits = bits(5.5);
    if (k == 5) h.totim_bits = bits(25.5);
    // The replacement is padded to the same 16 bytes, so only the content of the field changes and
    // not the length of the header.
    if (k == 6 || k == 7 || k == 8) h.text = "TEMPERATURE     ";
    write_file(dir.file("restart.L" + std::to_string(k) + ".bin"),
               stream_header_bytes(h) + testing::stream_values(6, 0x3FF0000000000000u));
  }
  ProgramResult r = ucndump(
      dir, {"--check-restart", "--layered", "--grid", "3,2", "--layers", "8", "restart.bin"});
  EXPECT_EQ(r.exit_status, 1);
  std::string lines;
  // The entries belong to layers 2 to 8 in order, so layer k takes entry k - 2. Several names are
  // joined with commas and a final "and", in the order of the header.
  const char* differ[] = {
      "kstp", "kper", "pertim", "totim", "text", "kstp and text", "kstp, kper and text"};
  for (std::int32_t k = 2; k <= 8; ++k) {
    lines += "layer " + std::to_string(k) + " (restart.L" + std::to_string(k) +
             ".bin): header fields differ: another " + differ[k - 2] + " than layer 1\n";
  }
  EXPECT_EQ(r.output, not_a_restart(lines));
  EXPECT_EQ(r.error, "");
}

TEST(CheckRestartDouble, LayeredFilesAreNamedWithTheLayerBeforeTheExtension) {
  struct Case {
    const char* given;
    const char* first;
  };
  // The layer goes before the last dot of the file's own name: run.1.bin becomes run.1.L1.bin. A
  // dot in a directory such as sub.d does not count, nor does the one that begins a name such as
  // .restart; there the layer goes at the end.
  const Case cases[] = {{"restart.bin", "restart.L1.bin"}, {"restart", "restart.L1"},
                        {"run.1.bin", "run.1.L1.bin"},     {"sub.d/restart", "sub.d/restart.L1"},
                        {".restart", ".restart.L1"},       {"sub.d/.restart", "sub.d/.restart.L1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub.d"));
    // Only the expected name exists, so a tool that built another name, or opened the given one,
    // would fail to open its file.
    write_file(dir.file(c.first), initial(3, 2, 1, 6));
    ProgramResult r =
        ucndump(dir, {"--check-restart", "--layered", "--grid", "3,2", "--layers", "1", c.given});
    EXPECT_EQ(r.exit_status, 0) << r.output;
  }
}

TEST(Tools, RejectWrongDoubleStreamArgumentsWithTheUsageAndStatus2) {
  struct Case {
    std::string name;
    Names arguments;
    std::string message;  // the first line, after "TOOL: "
  };
  // Some cases sit just past a limit: 16384 x 16384 is 268435456, one more than allowed. The
  // unstructured grid limits all layers together, since they share one record, and 40000 x 10000 x
  // 10 is 4000000000 cells. Others are options that need a companion or exclude each other, and
  // the message names the one to change.
  const Case cases[] = {
      {"ucngen",
       {"--layout", "single", "3", "2", "1", "1", "f"},
       "--layout must be classic or double, not 'single'"},
      {"ucngen",
       {"--grid-type", "disv", "3", "2", "1", "1", "f"},
       "--grid-type goes with --layout double"},
      {"ucngen",
       {"--inactive", "1", "3", "2", "1", "1", "f"},
       "--inactive goes with --layout double"},
      {"ucngen",
       {"--layout", "double", "--style", "1", "3", "2", "1", "1", "f"},
       "--style goes with the classic layout: the double stream has no length fields"},
      {"ucngen",
       {"--layout", "double", "--grid-type", "dis2", "3", "2", "1", "1", "f"},
       "--grid-type must be dis, disv or disu, not 'dis2'"},
      {"ucngen",
       {"--layout", "double", "--dry", "-1", "3", "2", "1", "1", "f"},
       "--dry must be an integer from 0 to 2147483647, not '-1'"},
      {"ucngen",
       {"--layout", "double", "--grid-type", "disu", "40000", "10000", "10", "1", "f"},
       "NCOL x NROW x NLAY must not exceed 2147483647 cells with --grid-type disu"},
      {"ucndump", {"--cells", "3", "f"}, "--cells goes with --check-restart"},
      {"ucndump",
       {"--check-restart", "--cells", "3", "--layers", "2", "f"},
       "--cells gives all the cells of one record: it excludes --grid, --layers and --layered"},
      {"ucndump",
       {"--check-restart", "--grid", "3,2", "f"},
       "--grid goes with --grid NCOL,NROW and --layers N"},
      {"ucndump",
       {"--check-restart", "--layered", "--layers", "2", "f"},
       "--layered goes with --grid NCOL,NROW and --layers N"},
      {"ucndump",
       {"--check-restart", "--grid", "16384,16384", "--layers", "1", "f"},
       "NCOL x NROW must not exceed 268435455 values"},
      {"ucndump",
       {"--check-restart", "--grid", "3x2", "--layers", "2", "f"},
       "--grid must be NCOL,NROW (two integers and a comma), not '3x2'"},
      {"ucndump",
       {"--check-restart", "--style", "2", "--cells", "3", "f"},
       "--cells, --grid and --layered check a double-precision stream file: --style does not go "
       "with them"},
      {"ucndump",
       {"--check-restart", "--cells", "6", "f", "3", "2"},
       "NCOL NROW do not go with --cells, --grid and --layered: --grid gives the grid of the "
       "initial concentrations"},
      {"ucndump",
       {"--check-restart", "--layered", "--grid", "3,2", "--layers", "2", "-"},
       "--layered reads the files of the layers: name them by FILE, not '-'"},
      {"ucndump",
       {"--layout", "double", "--style", "1", "f"},
       "--style goes with the classic layout: a double-precision stream file has no record "
       "styles"},
      {"ucnconvert",
       {"--layout", "double", "--to", "1", "in", "out"},
       "--to does not go with a double-precision stream file: it is copied in its own layout"},
  };
  // The directory starts empty, and the inputs f and in never exist. Status 2 instead of a failure
  // to open shows that the arguments are judged before any file is touched.
  TempDir dir;
  for (const Case& c : cases) {
    std::string shown = c.name;
    for (const std::string& a : c.arguments) shown += " " + a;
    SCOPED_TRACE(shown);
    // Names other than ucngen and ucndump fall through to ucnconvert, so a case for another tool
    // would need a branch here.
    const ProgramResult r = c.name == "ucngen"    ? ucngen(dir, c.arguments)
                            : c.name == "ucndump" ? ucndump(dir, c.arguments)
                                                  : ucnconvert(dir, c.arguments);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.error.substr(0, r.error.find('\n')), c.name + ": " + c.message);
    EXPECT_NE(r.error.find("\nUsage: " + c.name), std::string::npos);
    EXPECT_EQ(r.output, "");
  }
  // One directory serves all cases, so a file left by any of them shows up here, including the f
  // that the ucngen cases would have written.
  EXPECT_EQ(dir.entries(), Names{});
}

}  // namespace
}  // namespace finalcon
