// ucnconvert as a user runs it: the bytes it writes in either direction, the pairs each selection
// keeps, the restart file of --last against the program's own, and OUT left as it was (with no
// temporary file beside it) whenever a run fails.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/sanitized_program.h"
#include "support/temp_dir.h"
#include "tools/tool_fixtures.h"

namespace finalcon {
namespace {

using testing::file_dialogue;
using testing::InputFrom;
using testing::read_file;
using testing::write_file;
using namespace tool_fixtures;

using Names = std::vector<std::string>;

// A header whose carried fields show the saved time t (they are the same for every layer of that
// time, as the model writes them), with the time field's bits given.
std::string timed_header(std::int32_t t, std::int32_t layer, std::int32_t columns,
                         std::int32_t rows, std::uint32_t time_bits) {
  // Only the layer tells the headers of one time apart. For t = 2 the integers are 2, 1 and 20 and
  // the label is TIME 2, so a header that ends up with another time's fields can be recognised.
  return testing::header_payload({.int1 = t,
                                  .int2 = 1,
                                  .int3 = 10 * t,
                                  .real_bits = time_bits,
                                  .label = "TIME " + std::to_string(t),
                                  .columns = columns,
                                  .rows = rows,
                                  .layer = layer});
}
std::string layer_values(std::int32_t t, std::int32_t layer, std::size_t count) {
  // The second argument differs for each time and layer that the tests use: t = 2 and layer 3 give
  // 0x3F020300. Values that end up behind another pair's header therefore show up in a comparison.
  return testing::values_payload(
      count, static_cast<std::uint32_t>(0x3F000000u + 0x10000u * t + 0x100u * layer));
}
// One pair in a style (1 record-framed, 2 raw).
std::string pair_in(int style, const std::string& header_payload, const std::string& values) {
  // The header and the values are two records of their own, so in style 1 each gets its own
  // framing.
  return testing::record_in(style, header_payload) + testing::record_in(style, values);
}

TEST(Ucnconvert, FramedToRawAndBackGivesTheInputsBytes) {
  // 3 x 2: every record is smaller than a buffer; 130 x 130: values of 67600 bytes, which go to
  // the file straight from where they were read.
  for (const auto& [columns, rows] : {std::pair{"3", "2"}, std::pair{"130", "130"}}) {
    SCOPED_TRACE(std::string(columns) + " x " + rows);
    TempDir dir;
    // Both files are made with the same seed, so they hold the same pairs in the two styles and
    // made.raw can serve as the expected result of the conversion.
    ASSERT_EQ(ucngen(dir, {"--seed", "5", columns, rows, "3", "4", "framed.ucn"}).exit_status, 0);
    ASSERT_EQ(ucngen(dir, {"--seed", "5", "--style", "2", columns, rows, "3", "4", "made.raw"})
                  .exit_status,
              0);
    // Without --to the output takes the style that the input does not have, so the same command
    // line goes from framed to raw here and back again below.
    ProgramResult to_raw = ucnconvert(dir, {"framed.ucn", "raw.ucn", columns, rows});
    EXPECT_EQ(to_raw.exit_status, 0) << to_raw.error;
    // A successful run is silent on both streams.
    EXPECT_EQ(to_raw.output + to_raw.error, "");
    EXPECT_EQ(read_file(dir.file("raw.ucn")), read_file(dir.file("made.raw")));
    // The style of each input is told from the file.
    ProgramResult back = ucnconvert(dir, {"raw.ucn", "back.ucn", columns, rows});
    EXPECT_EQ(back.exit_status, 0) << back.error;
    EXPECT_EQ(read_file(dir.file("back.ucn")), read_file(dir.file("framed.ucn")));
    // The exact list of entries shows that no temporary file outlives a successful run.
    EXPECT_EQ(dir.entries(), (Names{"back.ucn", "framed.ucn", "made.raw", "raw.ucn"}));
  }
}

TEST(Ucnconvert, CopiesEveryBitOfHeadersLabelsAndValuesInBothDirectionsAndToTheSameStyle) {
  // The literal is split after \x7f because a hexadecimal escape takes in every hexadecimal digit
  // that follows, and A to F are such digits. The length of 16 keeps the zero byte in the label.
  const std::string label(
      "L\0\xff\t\"x\\ \x01\x7f"
      "ABCDEF",
      16);
  // The fields hold values that a conversion through a number could spoil: a negative integer, the
  // smallest 32-bit integer, and a time that is a NaN with extra bits set.
  const std::string header_payload = testing::header_payload({.int1 = -7,
                                                              .int2 = INT32_MIN,
                                                              .int3 = 123456,
                                                              .real_bits = 0x7FC01234u,
                                                              .label = label,
                                                              .columns = 3,
                                                              .rows = 2,
                                                              .layer = 7});
  // In order these are minus zero, a NaN with a payload, the smallest subnormal, minus infinity, a
  // NaN with all bits set and a signaling NaN. Arithmetic or a float conversion may change some of
  // them, while a copy of the bytes keeps them all.
  const std::string odd_values = uint32_bytes(0x80000000u) + uint32_bytes(0x7FC01234u) +
                                 uint32_bytes(0x00000001u) + uint32_bytes(0xFF800000u) +
                                 uint32_bytes(0xFFFFFFFFu) + uint32_bytes(0x7F800001u);
  const std::string empty_layer = header(4, 0, 2, 1);  // no columns: an empty values record
  struct Case {
    const char* name;
    const char* columns;
    std::string framed_file, raw_file;
  };
  // In the raw style an empty values record has no bytes at all, so the raw file of the second
  // case is just two headers in a row.
  const Case cases[] = {
      {"odd bits", "3",
       pair_in(1, header_payload, odd_values) + pair_in(1, header_payload, odd_values),
       pair_in(2, header_payload, odd_values) + pair_in(2, header_payload, odd_values)},
      {"empty values records", "0", pair_in(1, empty_layer, "") + pair_in(1, empty_layer, ""),
       empty_layer + empty_layer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("framed.ucn"), c.framed_file);
    write_file(dir.file("raw.ucn"), c.raw_file);
    // The four runs are framed to raw, raw to framed, framed to framed and raw to raw. They share
    // the name out, so from the second run on an existing file is replaced as well.
    const std::vector<std::pair<Names, std::string>> runs = {
        {{"framed.ucn", "out", c.columns, "2"}, c.raw_file},
        {{"--from", "2", "raw.ucn", "out", c.columns, "2"}, c.framed_file},
        {{"--to", "1", "framed.ucn", "out", c.columns, "2"}, c.framed_file},
        {{"--from", "2", "--to", "2", "raw.ucn", "out", c.columns, "2"}, c.raw_file},
    };
    for (const auto& [arguments, expected] : runs) {
      ProgramResult r = ucnconvert(dir, arguments);
      EXPECT_EQ(r.exit_status, 0) << r.error;
      EXPECT_EQ(read_file(dir.file("out")), expected) << arguments[0];
    }
  }
}

// A file of three saved times of three layers whose layers come in another order at every time
// (the last time: 3, 1, 2), in a style.
std::string rotated_times(int style, std::int32_t columns, std::int32_t rows) {
  std::string file;
  for (std::int32_t t = 1; t <= 3; ++t) {
    for (std::int32_t m = 0; m < 3; ++m) {
      // The starting layer moves on by one with each time: 1, 2, 3 at t = 1, then 2, 3, 1, then 3,
      // 1, 2 at t = 3.
      const std::int32_t layer = (t - 1 + m) % 3 + 1;
      // The factor t multiplies the bit pattern and not the time: t = 1 gives 10.0, but t = 3
      // gives 0xC3600000, which is -224.0. The last saved time is thus the smallest number in the
      // file, so it can be found by its position and not by looking for the greatest time.
      file += pair_in(style, timed_header(t, layer, columns, rows, 0x41200000u * t),
                      layer_values(t, layer, static_cast<std::size_t>(columns * rows)));
    }
  }
  return file;
}

TEST(Ucnconvert, LastGivesExactlyTheProgramsRestartFileWhenTheLastTimeHoldsEveryLayer) {
  for (int style : {1, 2}) {
    SCOPED_TRACE("style " + std::to_string(style));
    const std::string s = std::to_string(style);
    TempDir dir;
    // A small file whose last saved time writes the layers out of order, and a large one of
    // ucngen (layers in order, values records longer than any buffer).
    write_file(dir.file("rotated.ucn"), rotated_times(style, 5, 4));
    ASSERT_EQ(ucngen(dir, {"--style", s, "130", "130", "3", "4", "large.ucn"}).exit_status, 0);
    for (const auto& [in, grid] :
         {std::pair{"rotated.ucn", Names{"5", "4"}}, std::pair{"large.ucn", Names{"130", "130"}}}) {
      SCOPED_TRACE(in);
      // The program itself reads the same input and writes restart.ucn, which then serves as the
      // reference. Its dialogue takes the number of layers, 3, after the columns and rows, while
      // ucnconvert is given the columns and rows only.
      ProgramResult program = run_program(
          file_dialogue(dir.path(), in, style, "restart.ucn", grid[0] + " " + grid[1] + " 3"));
      ASSERT_EQ(program.exit_status, 0) << program.error;
      // Both styles are named so that last.ucn has the style of the input, as the byte for byte
      // comparison with restart.ucn needs.
      ProgramResult r =
          ucnconvert(dir, {"--from", s, "--to", s, "--last", in, "last.ucn", grid[0], grid[1]});
      EXPECT_EQ(r.exit_status, 0) << r.error;
      const std::string restart = read_file(dir.file("restart.ucn"));
      EXPECT_EQ(read_file(dir.file("last.ucn")), restart);
      const std::string input = read_file(dir.file(in));
      // The input holds several saved times and the restart file one. The assertion also guards
      // the subtraction below, which would wrap around if the restart file were the longer one.
      ASSERT_GT(input.size(), restart.size());
      if (std::string(in) == "rotated.ucn") {
        // Not merely the file's last three pairs: the layers were put in ascending order.
        EXPECT_NE(input.substr(input.size() - restart.size()), restart);
      }
    }
  }
}

// ucngen's file of 3 x 2, 2 layers, 4 saved times (times 10, 20, 30, 40; NTRANS t, KSTP 1,
// KPER 10 t), in the style whose pair takes `pair_bytes`: the pairs of saved time t are the two
// at (t - 1) * 2 * pair_bytes.
std::string pairs_of_times(const std::string& file, std::size_t pair_bytes,
                           std::vector<int> times) {
  std::string kept;
  for (int t : times) {
    // For t = 3 and framed pairs of 84 bytes the slice starts at 2 * 2 * 84 = 336 and is 168 bytes
    // long, the two layers of that time. The slices are joined in the order of `times`, so callers
    // list the times in the order of the file.
    kept += file.substr(static_cast<std::size_t>(t - 1) * 2 * pair_bytes, 2 * pair_bytes);
  }
  return kept;
}

// Each expected output is cut from the input file itself, so a kept pair must come through
// unchanged and in its place.
TEST(Ucnconvert, TimeStepNtransAndLastKeepTheirPairsInTheStyleOfIn) {
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"3", "2", "2", "4", "in.ucn"}).exit_status, 0);
  ASSERT_EQ(ucngen(dir, {"--style", "2", "3", "2", "2", "4", "in.raw"}).exit_status, 0);
  const std::string framed_file = read_file(dir.file("in.ucn"));
  const std::string raw = read_file(dir.file("in.raw"));
  ASSERT_EQ(raw.size(), 8u * 68);
  struct Case {
    Names selection;
    std::vector<int> times;  // the saved times whose pairs OUT holds, in order
  };
  // Selections add up: a pair is kept when at least one option matches it, so --time 20 with
  // --step 1,30 keeps the saved times 2 and 3. KPER is 10 t here, which is why 1,30 means t = 3.
  // --last adds the fourth time to what the other options keep.
  const Case cases[] = {
      {{"--time", "20"}, {2}},
      {{"--time", "2e1"}, {2}},
      {{"--time=+20.000"}, {2}},
      {{"--time", "0.2E+2"}, {2}},
      {{"--time", "40", "--time", "20"}, {2, 4}},  // in the order of the file
      {{"--time", "20", "--step", "1,30"}, {2, 3}},
      {{"--step", "1,30", "--step", "3,1"}, {3}},
      {{"--step=1,10", "--time", "10"}, {1}},  // kept by both, copied once
      {{"--ntrans", "3"}, {3}},
      {{"--ntrans", "4", "--ntrans=1"}, {1, 4}},
      {{"--ntrans", "2", "--step", "1,20"}, {2}},
      {{"--time", "10", "--last"}, {1, 4}},
      {{"--last", "--time", "40"}, {4}},
      {{"--last", "--step", "1,20", "--ntrans", "3"}, {2, 3, 4}},
  };
  // A pair of 3 x 2 takes 52 + 32 = 84 bytes framed and 44 + 24 = 68 raw.
  for (const auto& [in, file, pair_bytes] : {std::tuple{"in.ucn", framed_file, std::size_t{84}},
                                             std::tuple{"in.raw", raw, std::size_t{68}}}) {
    for (const Case& c : cases) {
      std::string shown = std::string(in) + ": ";
      for (const std::string& a : c.selection) shown += a + " ";
      SCOPED_TRACE(shown);
      Names arguments = c.selection;
      for (const char* a : {in, "out.ucn", "3", "2"}) arguments.push_back(a);
      // No --to is given, and the expected bytes are in the style of the input: with a selection
      // the style stays, whereas a plain run switches it.
      ProgramResult r = ucnconvert(dir, arguments);
      EXPECT_EQ(r.exit_status, 0) << r.error;
      EXPECT_EQ(read_file(dir.file("out.ucn")), pairs_of_times(file, pair_bytes, c.times));
    }
  }
  // --to converts a selection.
  ProgramResult to_raw = ucnconvert(dir, {"--to", "2", "--ntrans", "2", "in.ucn", "out.ucn"});
  EXPECT_EQ(to_raw.exit_status, 0) << to_raw.error;
  // The raw file can supply the expected bytes because both files were made with the same default
  // seed and differ in their framing only.
  EXPECT_EQ(read_file(dir.file("out.ucn")), pairs_of_times(raw, 68, {2}));
}

TEST(Ucnconvert, StepMatchesTheTimeStepAndStressPeriodAndNtransTheTransportStep) {
  // Pairs whose three integers (NTRANS, KSTP, KPER) tell the selections apart: --step 2,1 keeps
  // pair 2 alone (no pair has NTRANS 2 and KSTP 1 as well).
  const std::int32_t integers[][3] = {{1, 1, 1}, {2, 2, 1}, {3, 1, 2}, {4, 2, 2}};
  std::string in;
  std::vector<std::string> pairs;
  for (const auto& [ntrans, kstp, kper] : integers) {
    const std::string h = testing::header_payload({.int1 = ntrans,
                                                   .int2 = kstp,
                                                   .int3 = kper,
                                                   .real_bits = 0x41200000u,
                                                   .columns = 1,
                                                   .rows = 1,
                                                   .layer = 1});
    pairs.push_back(framed(h) + framed(float_values({static_cast<float>(ntrans)})));
    in += pairs.back();
  }
  TempDir dir;
  write_file(dir.file("in.ucn"), in);
  const std::pair<Names, std::string> cases[] = {
      {{"--step", "2,1"}, pairs[1]},
      {{"--step", "1,2"}, pairs[2]},
      {{"--step", "2,2", "--step", "1,1"}, pairs[0] + pairs[3]},
      {{"--ntrans", "3"}, pairs[2]},
      {{"--ntrans", "2", "--step", "2,2"}, pairs[1] + pairs[3]},
      // An integer may have a sign and leading zeros.
      {{"--step", "+2,+1"}, pairs[1]},
      {{"--step=+01,02"}, pairs[2]},
      {{"--ntrans", "+3"}, pairs[2]},
      {{"--ntrans", "-0", "--ntrans", "+004"}, pairs[3]},
  };
  for (const auto& [selection, expected] : cases) {
    SCOPED_TRACE(selection.back());
    Names arguments = selection;
    arguments.push_back("in.ucn");
    arguments.push_back("out.ucn");
    ProgramResult r = ucnconvert(dir, arguments);
    EXPECT_EQ(r.exit_status, 0) << r.error;
    EXPECT_EQ(read_file(dir.file("out.ucn")), expected);
  }
}

TEST(Ucnconvert, TimesCompareAsThirtyTwoBitRealsWithZeroAndMinusZeroAsOneTime) {
  const std::uint32_t tenth = std::bit_cast<std::uint32_t>(0.1f);
  const std::uint32_t bits[] = {0x00000000u, 0x80000000u, 0x7FC00000u, tenth, tenth + 1};
  std::string in, pair[5];
  for (int i = 0; i < 5; ++i) {
    pair[i] = pair_in(1, timed_header(i + 1, 1, 3, 2, bits[i]), layer_values(i + 1, 1, 6));
    in += pair[i];
  }
  TempDir dir;
  write_file(dir.file("in.ucn"), in);
  const std::pair<const char*, std::string> cases[] = {
      {"0", pair[0] + pair[1]},
      {"-0", pair[0] + pair[1]},
      {"0.1", pair[3]},
      {"1e-1", pair[3]},
      {"0.10000001", pair[4]},   // the next 32-bit real above 0.1
      {"0.100000001", pair[3]},  // rounds to 0.1 as a 32-bit real
      // Numbers too small for a 32-bit real round to 0 or -0, which are one time.
      {"1e-46", pair[0] + pair[1]},
      {"-7e-46", pair[0] + pair[1]},
      {"1e-9999999", pair[0] + pair[1]},
      {"+0.000000000000000000000000000000000000000000000001", pair[0] + pair[1]},
      {"-1e-99999999999999999999999999", pair[0] + pair[1]},
      {"0e99999999", pair[0] + pair[1]},
  };
  for (const auto& [time, expected] : cases) {
    SCOPED_TRACE(time);
    ProgramResult r = ucnconvert(dir, {"--time", time, "in.ucn", "out.ucn", "3", "2"});
    EXPECT_EQ(r.exit_status, 0) << r.error;
    EXPECT_EQ(read_file(dir.file("out.ucn")), expected);
  }
}

TEST(Ucnconvert, ASelectionThatKeepsNoPairFailsAndLeavesOutAsItWas) {
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"3", "2", "2", "4", "in.ucn"}).exit_status, 0);
  write_file(dir.file("out.ucn"), "old content");
  // The saved times are 10, 20, 30 and 40 with KPER equal to the time, so neither a time of 25 nor
  // a stress period of 2 occurs in the file.
  for (const Names& selection : {Names{"--time", "25"}, Names{"--step", "1,2"}}) {
    Names arguments = selection;
    for (const char* a : {"in.ucn", "out.ucn", "3", "2"}) arguments.push_back(a);
    ProgramResult r = ucnconvert(dir, arguments);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.error, "ucnconvert: in.ucn: the selection keeps none of its 8 pairs\n");
  }
  write_file(dir.file("empty.ucn"), "");
  // An empty file has no last time, so --last keeps nothing and fails like any other selection
  // without a match, although the file itself is well formed.
  ProgramResult last = ucnconvert(dir, {"--last", "empty.ucn", "out.ucn", "3", "2"});
  EXPECT_EQ(last.exit_status, 1);
  EXPECT_EQ(last.error, "ucnconvert: empty.ucn: the selection keeps none of its 0 pairs\n");
  EXPECT_EQ(read_file(dir.file("out.ucn")), "old content");
  EXPECT_EQ(dir.entries(), (Names{"empty.ucn", "in.ucn", "out.ucn"}));
  // Without a selection an empty file is copied: OUT is then empty.
  ProgramResult copy = ucnconvert(dir, {"empty.ucn", "out.ucn", "3", "2"});
  EXPECT_EQ(copy.exit_status, 0) << copy.error;
  EXPECT_EQ(read_file(dir.file("out.ucn")), "");
}

class UcnconvertMalformed : public ::testing::TestWithParam<Malformed> {};

// Plain and with --last, whose first pass checks the values records without reading them; OUT
// existing or not.
TEST_P(UcnconvertMalformed, StopsWithTheRecordAndItsOffsetAndLeavesOutAsItWas) {
  const Malformed& c = GetParam();
  // Both ways must give the same message. A plain run meets the damage while it is already
  // copying, and --last meets it in the first of its two passes.
  for (bool last : {false, true}) {
    for (bool out_exists : {true, false}) {
      SCOPED_TRACE(std::string(last ? "--last" : "plain") + (out_exists ? ", OUT exists" : ""));
      TempDir dir;
      write_file(dir.file("f"), c.bytes);
      if (out_exists) write_file(dir.file("out"), "old content");
      Names arguments = {"--from", c.style};
      if (last) arguments.push_back("--last");
      for (const char* a : {"f", "out", c.columns, "2"}) arguments.push_back(a);
      ProgramResult r = ucnconvert(dir, arguments);
      EXPECT_EQ(r.exit_status, 1);
      EXPECT_EQ(r.error, "ucnconvert: f: " + malformed_message(c, "--from") + "\n");
      // When OUT was not there before, it must not appear either: a failed run may leave neither a
      // partial output nor a temporary file.
      EXPECT_EQ(dir.entries(), out_exists ? (Names{"f", "out"}) : Names{"f"});
      if (out_exists) {
        EXPECT_EQ(read_file(dir.file("out")), "old content");
      }
    }
  }
}

// The same table of damaged files drives ucndump's tests, so both tools are held to the same
// wording for each fault.
INSTANTIATE_TEST_SUITE_P(Cases, UcnconvertMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// This differs from the status 1 that the test expects, so a limit that could not be set is not
// taken for the tool's own failure.
constexpr int kChildSetupFailed = 125;

TEST(Ucnconvert, AFailedWriteEndsWithStatus1AndLeavesOutAsItWas) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(testing::kPosixLimit);
  struct Case {
    const char* columns;
    const char* rows;
    rlim_t limit;  // bytes that a file may have
  };
  // The whole output in the buffer, written at the end; and values records written one by one,
  // the third of which does not fit.
  const Case cases[] = {{"3", "2", 300}, {"130", "130", 150000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    TempDir dir;
    ASSERT_EQ(ucngen(dir, {c.columns, c.rows, "2", "4", "in.ucn"}).exit_status, 0);
    write_file(dir.file("out.ucn"), "old content");
    ProgramRun run;
    run.directory = dir.path();
    run.program = UCNCONVERT_PROGRAM;
    run.arguments = {"in.ucn", "out.ucn", c.columns, c.rows};
    // This runs in the child process, so the limit binds the tool and leaves the test's own files
    // alone.
    run.in_child = [&c] {
      // The tool itself turns a write past the limit into a failure of its own.
      const rlimit limit = {c.limit, c.limit};
      // Passing the limit raises SIGXFSZ, which ends a process by default; the status 1 expected
      // below requires that the tool survives it. _exit leaves the child without running the exit
      // handlers that it shares with the test process.
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kChildSetupFailed);
    };
    ProgramResult r = run_program(run);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.error, "ucnconvert: out.ucn: write failed: File too large\n");
    EXPECT_EQ(read_file(dir.file("out.ucn")), "old content");
    EXPECT_EQ(dir.entries(), (Names{"in.ucn", "out.ucn"}));
  }
}

TEST(Ucnconvert, RefusesAReadOnlyOutAndOneThatIsNoRegularFileAndAnInThatCannotBeOpened) {
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"3", "2", "1", "1", "in.ucn"}).exit_status, 0);
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  write_file(dir.file("kept.ucn"), "a restart file that must stay");
  testing::make_read_only(dir.file("kept.ucn"));
  const std::pair<Names, std::string> cases[] = {
      {{"in.ucn", "kept.ucn", "3", "2"},
       "ucnconvert: kept.ucn: read-only file: not replaced (make it writable to replace it)\n"},
      {{"--last", "in.ucn", "kept.ucn"},
       "ucnconvert: kept.ucn: read-only file: not replaced (make it writable to replace it)\n"},
      {{"in.ucn", "sub", "3", "2"}, "ucnconvert: sub: not a regular file\n"},
      {{"missing.ucn", "out.ucn", "3", "2"},
       "ucnconvert: missing.ucn: cannot open: No such file or directory\n"},
      {{"--last", "missing.ucn", "out.ucn", "3", "2"},
       "ucnconvert: missing.ucn: cannot open: No such file or directory\n"},
      {{"in.ucn", "no/such/dir/out.ucn", "3", "2"},
       "ucnconvert: no/such/dir/out.ucn: cannot create the temporary file "
       "no/such/dir/.ucnconvert-"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(message);
    ProgramResult r = ucnconvert(dir, arguments);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.error.substr(0, message.size()), message);
    EXPECT_EQ(dir.entries(), (Names{"in.ucn", "kept.ucn", "sub"}));
    EXPECT_EQ(read_file(dir.file("kept.ucn")), "a restart file that must stay");
  }
}

TEST(Ucnconvert, RefusesADeviceAsOutAndADirectoryAsInOfLast) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(
      "Windows has no /dev/full, and its C runtime does not open a directory as a file");
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"3", "2", "1", "1", "in.ucn"}).exit_status, 0);
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  // A device cannot be replaced by a new file without losing what it is. --last has to go through
  // IN a second time, so an input that is no regular file is turned down before it is read.
  const std::pair<Names, std::string> cases[] = {
      {{"in.ucn", "/dev/full", "3", "2"}, "ucnconvert: /dev/full: not a regular file\n"},
      {{"--last", "sub", "out.ucn", "3", "2"},
       "ucnconvert: sub: not a regular file: --last reads IN twice\n"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(message);
    ProgramResult r = ucnconvert(dir, arguments);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.error, message);
    EXPECT_EQ(dir.entries(), (Names{"in.ucn", "sub"}));
  }
}

TEST(Ucnconvert, ReplacesOutKeepingItsPermissionsAndTheLinkToIt) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(
      "permission bits and symbolic links are POSIX's; IN as OUT is shown under Wine below");
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"3", "2", "2", "2", "in.ucn"}).exit_status, 0);
  ASSERT_EQ(ucngen(dir, {"--style", "2", "3", "2", "2", "2", "made.raw"}).exit_status, 0);
  const std::string raw = read_file(dir.file("made.raw"));
  write_file(dir.file("target.ucn"), "old content, longer than the new one will be");
  // Mode 0604 is one that a newly created file would hardly get by default, so finding it
  // afterwards shows that it was carried over from the old file.
  ASSERT_EQ(chmod(dir.file("target.ucn").c_str(), 0604), 0);
  // The link's target is relative, so it has to be resolved from the directory of the link.
  ASSERT_EQ(symlink("target.ucn", dir.file("link.ucn").c_str()), 0);
  ProgramResult r = ucnconvert(dir, {"in.ucn", "link.ucn", "3", "2"});
  EXPECT_EQ(r.exit_status, 0) << r.error;
  struct stat link, target;
  // lstat looks at the link itself and stat, below, at the file behind it. A rename onto the name
  // link.ucn would have put a regular file in the link's place and left the target with its old
  // content.
  ASSERT_EQ(lstat(dir.file("link.ucn").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  ASSERT_EQ(stat(dir.file("target.ucn").c_str(), &target), 0);
  // The mask drops the file type from the mode and leaves the permission and special bits.
  EXPECT_EQ(target.st_mode & 07777, 0604u);
  EXPECT_EQ(read_file(dir.file("target.ucn")), raw);
}

// OUT naming IN's file (the same name, another spelling, a hard or a symbolic link; on Windows
// other letters' case) is refused, IN untouched, unless --in-place is given: then IN is replaced
// by the copy, and a link keeps naming it.
TEST(Ucnconvert, RefusesOutNamingInButConvertsInPlaceWhenAsked) {
  const bool links =
      !testing::kProgramOnWindows;  // made by this POSIX harness, seen through by Wine
  Names names = {"in.ucn", "./in.ucn", "sub/../in.ucn"};
  if (links) {
    names.push_back("hard.ucn");
    names.push_back("soft.ucn");
  }
  if (testing::kProgramOnWindows) names.push_back("IN.UCN");
  for (const std::string& out : names) {
    SCOPED_TRACE(out);
    TempDir dir;
    ASSERT_EQ(ucngen(dir, {"3", "2", "2", "2", "in.ucn"}).exit_status, 0);
    ASSERT_EQ(ucngen(dir, {"--style", "2", "3", "2", "2", "2", "made.raw"}).exit_status, 0);
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    Names entries = {"in.ucn", "made.raw", "sub"};
    if (links) {
      ASSERT_EQ(link(dir.file("in.ucn").c_str(), dir.file("hard.ucn").c_str()), 0);
      ASSERT_EQ(symlink("in.ucn", dir.file("soft.ucn").c_str()), 0);
      entries = {"hard.ucn", "in.ucn", "made.raw", "soft.ucn", "sub"};
    }
    const std::string in = read_file(dir.file("in.ucn"));
    ProgramResult refused = ucnconvert(dir, {"in.ucn", out});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.error, "ucnconvert: " + out + ": names the input file in.ucn: not replaced " +
                                 "(give OUT another name, or --in-place to replace IN)\n");
    EXPECT_EQ(read_file(dir.file("in.ucn")), in);
    EXPECT_EQ(dir.entries(), entries);

    ProgramResult in_place = ucnconvert(dir, {"--in-place", "in.ucn", out});
    EXPECT_EQ(in_place.exit_status, 0) << in_place.error;
    const std::string replaced = out == "hard.ucn" ? "hard.ucn" : "in.ucn";
    EXPECT_EQ(read_file(dir.file(replaced)), read_file(dir.file("made.raw")));
    if (out == "soft.ucn") {
      EXPECT_EQ(std::filesystem::read_symlink(dir.file(out)), "in.ucn");
    }
    EXPECT_EQ(dir.entries(), entries);
  }
}

// The temporary file has a short name of its own beside OUT, so an OUT name of the most
// characters that a folder holds (255) is written as any other.
TEST(Ucnconvert, WritesAnOutOfTheLongestNameAFolderHolds) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(
      "a Windows path holds 260 characters without its long-path "
      "prefix, fewer than this folder and a 255-character name");
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"3", "2", "2", "2", "in.ucn"}).exit_status, 0);
  ASSERT_EQ(ucngen(dir, {"--style", "2", "3", "2", "2", "2", "made.raw"}).exit_status, 0);
  const std::string out = std::string(251, 'o') + ".ucn";
  for (bool existed : {false, true}) {
    ProgramResult r = ucnconvert(dir, {"in.ucn", out});
    EXPECT_EQ(r.exit_status, 0) << r.error << existed;
    EXPECT_EQ(read_file(dir.file(out)), read_file(dir.file("made.raw")));
    EXPECT_EQ(dir.entries(), (Names{"in.ucn", "made.raw", out}));
  }
}

TEST(Ucnconvert, StreamsFromStandardInputButForLast) {
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"130", "130", "2", "3", "in.ucn"}).exit_status, 0);
  ASSERT_EQ(ucngen(dir, {"--style", "2", "130", "130", "2", "3", "in.raw"}).exit_status, 0);
  const std::string framed_file = read_file(dir.file("in.ucn"));
  const std::string raw = read_file(dir.file("in.raw"));
  // One raw pair takes 44 + 67600 = 67644 bytes, more than a pipe usually holds, so the tool
  // cannot count on getting a pair in one read.
  const std::size_t pair_bytes = 44 + 4 * 130 * 130;
  struct Case {
    std::string input;
    Names options;
    std::string expected, error;
  };
  // A pipe cannot be rewound, so what is read to tell the style must also be used as data. For
  // --time 20 the expected slice starts after the two layers of time 10.
  const Case cases[] = {
      // Each style told from what the pipe brings first (a raw file's whole first pair).
      {framed_file, {}, raw, ""},
      {raw, {}, framed_file, ""},
      {raw, {"--from", "2"}, framed_file, ""},
      // The values of the pairs not kept are read and dropped; the style stays.
      {raw, {"--time", "20"}, raw.substr(2 * pair_bytes, 2 * pair_bytes), ""},
      // The refusal comes before the first read: a pipe that nobody reads could not take the
      // file.
      {"",
       {"--last"},
       "",
       "ucnconvert: standard input: not a regular file: --last reads IN twice\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.size());
    SCOPED_TRACE(c.options.empty() ? "" : c.options[0]);
    Names arguments = c.options;
    for (const char* a : {"-", "out.ucn"}) arguments.push_back(a);
    ProgramRun run = tool_run(UCNCONVERT_PROGRAM, dir, arguments);
    run.input = c.input;
    // A real pipe matters here: standard input redirected from a regular file could be read twice,
    // and the refusal of --last would not be tested.
    run.input_from = InputFrom::kPipe;
    ProgramResult r = run_tool_as(run, UCNCONVERT_PROGRAM);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.exit_status, c.error.empty() ? 0 : 1);
    if (c.error.empty()) {
      EXPECT_EQ(read_file(dir.file("out.ucn")), c.expected);
    }
  }
}

// Standard input redirected from a regular file is one: --last reads it twice, from where
// standard input stands in the file (its start after "<", or further on).
TEST(Ucnconvert, LastReadsAStandardInputRedirectedFromAFile) {
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"130", "130", "2", "3", "in.ucn"}).exit_status, 0);
  const std::string file = read_file(dir.file("in.ucn"));
  const std::size_t framed_pair = 52 + 8 + 4 * 130 * 130;
  const std::string junk = "7 bytes";
  struct Case {
    Names options;
    std::string prefix;  // bytes before the concentration file, past which standard input stands
    std::string expected;
  };
  const Case cases[] = {
      {{"--last"}, "", file.substr(4 * framed_pair)},
      // A second pass from the first pair, then the last pairs.
      {{"--last", "--time", "20"}, "", file.substr(2 * framed_pair)},
      {{"--last"}, junk, file.substr(4 * framed_pair)},
      {{"--last", "--ntrans", "1"},
       junk,
       file.substr(0, 2 * framed_pair) + file.substr(4 * framed_pair)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.size());
    SCOPED_TRACE(c.prefix);
    Names arguments = c.options;
    for (const char* a : {"-", "out.ucn"}) arguments.push_back(a);
    ProgramRun run = tool_run(UCNCONVERT_PROGRAM, dir, arguments);
    run.input = c.prefix + file;
    run.input_from = InputFrom::kFile;
    const auto skipped = static_cast<off_t>(c.prefix.size());
    run.in_child = [skipped] {
      if (lseek(0, skipped, SEEK_SET) != skipped) _exit(kChildSetupFailed);
    };
    ProgramResult r = run_tool_as(run, UCNCONVERT_PROGRAM);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(read_file(dir.file("out.ucn")) == c.expected);
  }
}

// A failure in reading IN leaves on standard output the pairs copied before it, each whole, in
// OUT's style: the values record written whole or not at all, whether the cut is in a header or
// in a values record, the output within the writer's buffer or beyond it, and values records
// that go out straight from where they were read. With --last nothing is copied from a file
// that is malformed anywhere.
TEST(Ucnconvert, AFailureLeavesOnStandardOutputThePairsCopiedBeforeIt) {
  struct Case {
    const char* columns;
    const char* rows;
    const char* pairs;
    bool in_values;  // the cut: in the next pair's values record, else in its header
  };
  const Case cases[] = {
      {"3", "2", "5", true},      {"3", "2", "5", false},    {"25", "25", "599", true},
      {"25", "25", "599", false}, {"130", "130", "5", true}, {"130", "130", "5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.columns) + " x " + c.rows + ", " + c.pairs + " pairs" +
                 (c.in_values ? ", cut in a values record" : ", cut in a header"));
    TempDir dir;
    ASSERT_EQ(ucngen(dir, {c.columns, c.rows, "1", c.pairs, "in.ucn"}).exit_status, 0);
    ASSERT_EQ(ucngen(dir, {"--style", "2", c.columns, c.rows, "1", c.pairs, "in.raw"}).exit_status,
              0);
    const std::string file = read_file(dir.file("in.ucn"));
    const std::size_t values =
        4 * static_cast<std::size_t>(std::stoi(c.columns) * std::stoi(c.rows));
    // The start of one more pair: its header and half its values, or half its header.
    const std::string cut = c.in_values ? file.substr(0, 52 + 4 + values / 2) : file.substr(0, 30);
    write_file(dir.file("cut.ucn"), file + cut);
    for (const auto& [to, expected] :
         {std::pair{"2", read_file(dir.file("in.raw"))}, std::pair{"1", file}}) {
      SCOPED_TRACE(std::string("--to ") + to);
      ProgramResult r =
          run_program(tool_run(UCNCONVERT_PROGRAM, dir, {"--to", to, "cut.ucn", "-"}));
      EXPECT_EQ(r.exit_status, 1);
      EXPECT_TRUE(r.error.starts_with("ucnconvert: cut.ucn: layer")) << r.error;
      EXPECT_TRUE(r.output == expected) << r.output.size() << " bytes, not " << expected.size();
    }
    // --last checks the whole file before it copies a pair.
    ProgramResult last = run_program(tool_run(UCNCONVERT_PROGRAM, dir, {"--last", "cut.ucn", "-"}));
    EXPECT_EQ(last.exit_status, 1);
    EXPECT_EQ(last.output.size(), 0u);
    EXPECT_EQ(dir.entries(), (Names{"cut.ucn", "in.raw", "in.ucn"}));
  }
}

TEST(Ucnconvert, WritesToStandardOutputForADash) {
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"5", "4", "3", "2", "in.ucn"}).exit_status, 0);
  ASSERT_EQ(ucngen(dir, {"--style", "2", "5", "4", "3", "2", "in.raw"}).exit_status, 0);
  // A framed pair takes 52 bytes of header record, 8 of framing and 80 for its 20 values. With two
  // saved times of three layers, the last time starts after 3 * 140 = 420 bytes, and its layers
  // are already in order.
  const std::size_t framed_pair = 52 + 8 + 80;
  const std::pair<Names, std::string> cases[] = {
      {{"in.ucn", "-"}, read_file(dir.file("in.raw"))},
      {{"--last", "in.ucn", "-"}, read_file(dir.file("in.ucn")).substr(3 * framed_pair)},
  };
  for (const auto& [arguments, expected] : cases) {
    SCOPED_TRACE(arguments[0]);
    // The bytes as they are: standard output is binary on Windows too.
    ProgramResult r = run_program(tool_run(UCNCONVERT_PROGRAM, dir, arguments));
    EXPECT_EQ(r.exit_status, 0) << r.error;
    EXPECT_EQ(r.output, expected);
    // Writing to standard output must create nothing in the directory, neither a temporary file
    // nor one named with a dash.
    EXPECT_EQ(dir.entries(), (Names{"in.raw", "in.ucn"}));
  }
}

TEST(Ucnconvert, RefusesATerminalAsStandardOutputAndReportsAFailedWriteToIt) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(testing::kNoConsoleUnderWine);
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"5", "4", "3", "2", "in.ucn"}).exit_status, 0);
  ProgramRun console = tool_run(UCNCONVERT_PROGRAM, dir, {"in.ucn", "-"});
  console.output_to = testing::OutputTo::kConsole;
  ProgramResult refused = run_tool_as(console, UCNCONVERT_PROGRAM);
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.error,
            "ucnconvert: standard output is a terminal: name OUT, or send standard "
            "output to a file or a pipe\n");
  // The refusal has to come before the first byte, since binary data could upset the terminal.
  EXPECT_EQ(refused.console, "");
  ProgramRun full = tool_run(UCNCONVERT_PROGRAM, dir, {"in.ucn", "-"});
  // /dev/full accepts the open and fails the writes, so this reaches the error handling of the
  // writing itself, past the check for a terminal.
  full.output_to = testing::OutputTo::kDevice;
  ProgramResult failed = run_tool_as(full, UCNCONVERT_PROGRAM);
  EXPECT_EQ(failed.exit_status, 1);
  EXPECT_EQ(failed.error, "ucnconvert: standard output: write failed: No space left on device\n");
  EXPECT_EQ(dir.entries(), (Names{"in.ucn"}));
}

// Writes all of `bytes` to a non-blocking descriptor as the reader makes room; false when the
// reader has not taken them within `seconds`.
bool write_within(int fd, const std::string& bytes, int seconds) {
  std::size_t done = 0;
  // The clock counts whole seconds, so the wait may last up to about a second longer than asked.
  const time_t deadline = time(nullptr) + seconds;
  while (done < bytes.size() && time(nullptr) <= deadline) {
    pollfd p = {fd, POLLOUT, 0};
    // Waiting at most 100 ms at a time brings the loop back to its deadline even if the reader has
    // stopped reading.
    if (poll(&p, 1, 100) != 1) continue;
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // A write may take only part of the bytes, and the next one goes on from there. A failed write
    // leaves `done` as it is and is tried again until the deadline.
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  return done == bytes.size();
}

// The size of the temporary file beside out.ucn, -1 while there is none.
long long temporary_size(const TempDir& dir) {
  for (const std::string& name : dir.entries()) {
    struct stat st;
    if (name.starts_with(".ucnconvert-") && stat(dir.file(name).c_str(), &st) == 0) {
      return st.st_size;
    }
  }
  return -1;
}

TEST(Ucnconvert, AnInterruptRemovesTheTemporaryFileAndLeavesOutAsItWas) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(testing::kPosixSignals);
#ifdef FINALCON_THREAD_SANITIZED_PROGRAM
  GTEST_SKIP() << "the thread sanitizer's runtime holds back the handler while the tool blocks "
                  "in its read of the FIFO";
#endif
  // Each signal gets a fresh directory and its own run, since the tool does not survive the
  // signal.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    TempDir dir;
    // Pairs longer than a pipe holds; the first is written to the temporary file at once.
    ASSERT_EQ(ucngen(dir, {"130", "130", "2", "3", "in.ucn"}).exit_status, 0);
    const std::string in = read_file(dir.file("in.ucn"));
    const std::size_t pair_bytes = 52 + 8 + 4 * 130 * 130;
    write_file(dir.file("out.ucn"), "old content");
    // The test holds the FIFO open for both ends, so IN never ends while the tool runs: it waits
    // for the third pair with the first two written.
    ASSERT_EQ(mkfifo(dir.file("in.fifo").c_str(), 0600), 0);
    // Opened for reading and writing, the FIFO does not make the test wait for the tool to open
    // its end. O_NONBLOCK is what write_within relies on, and O_CLOEXEC keeps this descriptor out
    // of the tool.
    const int fifo = open(dir.file("in.fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    ProgramRun run = tool_run(UCNCONVERT_PROGRAM, dir, {"in.fifo", "out.ucn"});
    // A tool that ignored the signal would wait for input for ever, so the run needs an end of its
    // own.
    run.timeout_seconds = 20;
    run.in_child = [signal_number] {
      // The tool starts as from an interactive shell: the signal at its default action.
      signal(signal_number, SIG_DFL);
      // Ignored signals and the signal mask both pass through exec, so the mask is cleared of this
      // signal as well; otherwise a test started with it blocked would never see the tool react.
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, signal_number);
      sigprocmask(SIG_UNBLOCK, &set, nullptr);
    };
    long long written = -1;
    run.while_running = [&](pid_t pid) {
      // This is an EXPECT and not an ASSERT, which would return from the lambda at once and skip
      // the kill below.
      EXPECT_TRUE(write_within(fifo, in.substr(0, 2 * pair_bytes), 10));
      const time_t deadline = time(nullptr) + 10;
      // Without this wait the signal could arrive before there is a temporary file to remove. The
      // output is raw, with 67644 bytes to a pair, while pair_bytes counts a framed one of 67660,
      // so the loop ends once part of the second pair is written too.
      while ((written = temporary_size(dir)) < static_cast<long long>(pair_bytes) &&
             time(nullptr) <= deadline) {
        usleep(1000);
      }
      // The signal is sent even when the wait ran out, so that the tool ends and the check of
      // `written` can report the reason.
      kill(pid, signal_number);
    };
    ProgramResult r = run_tool_as(run, UCNCONVERT_PROGRAM);
    // The descriptor stays open until the tool has ended; closing it earlier would give the tool
    // an end of file, and it could finish or fail by itself before the signal.
    close(fifo);
    EXPECT_GE(written, static_cast<long long>(pair_bytes)) << "the tool never wrote its first pair";
    // The tool must end by the signal itself and not with an exit status, so that a calling shell
    // can tell that it was interrupted.
    EXPECT_EQ(r.signal, signal_number);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(read_file(dir.file("out.ucn")), "old content");
    EXPECT_EQ(dir.entries(), (Names{"in.fifo", "in.ucn", "out.ucn"}));
  }
}

TEST(Ucnconvert, RejectsWrongArgumentsWithTheUsageAndStatus2) {
  const std::pair<Names, std::string> cases[] = {
      {{"--from", "3"}, "--from must be 1 (record-framed) or 2 (raw), not '3'"},
      {{"--to", "0"}, "--to must be 1 (record-framed) or 2 (raw), not '0'"},
      {{"--time", "abc"},
       "--time must be a decimal number within the range of a 32-bit real, "
       "not 'abc'"},
      {{"--time", "nan"}, "--time must be a decimal number within the range of a 32-bit real"},
      {{"--time", "inf"}, "--time must be a decimal number within the range of a 32-bit real"},
      {{"--time", "1e39"}, "--time must be a decimal number within the range of a 32-bit real"},
      {{"--time", "-1e39"}, "--time must be a decimal number within the range of a 32-bit real"},
      {{"--time", "1e9999999"},
       "--time must be a decimal number within the range of a 32-bit real"},
      {{"--time", "0.1e-9999999x"},
       "--time must be a decimal number within the range of a 32-bit real"},
      {{"--time=+-1"}, "--time must be a decimal number within the range of a 32-bit real"},
      {{"--time=-+1"}, "--time must be a decimal number within the range of a 32-bit real"},
      {{"--time", "20x"}, "--time must be a decimal number within the range of a 32-bit real"},
      {{"--time", ""}, "--time must be a decimal number within the range of a 32-bit real"},
      {{"--step", "3"}, "--step must be KSTP,KPER (two integers and a comma), not '3'"},
      {{"--step", "3,x"}, "KPER must be an integer from -2147483648 to 2147483647, not 'x'"},
      {{"--step", "3,1,2"}, "KPER must be an integer from -2147483648 to 2147483647, not '1,2'"},
      {{"--step", "2147483648,1"}, "KSTP must be an integer from -2147483648 to 2147483647"},
      {{"--ntrans", "1.5"}, "--ntrans must be an integer from -2147483648 to 2147483647"},
      {{"--ntrans", "+"}, "--ntrans must be an integer from -2147483648 to 2147483647, not '+'"},
      {{"--ntrans=+-3"}, "--ntrans must be an integer from -2147483648 to 2147483647, not '+-3'"},
      {{"--ntrans=-+3"}, "--ntrans must be an integer from -2147483648 to 2147483647, not '-+3'"},
      {{"--step", "1,++1"}, "KPER must be an integer from -2147483648 to 2147483647, not '++1'"},
      {{"--step", "+ 1,1"}, "KSTP must be an integer from -2147483648 to 2147483647, not '+ 1'"},
      {{"--ntrans", "+2147483648"}, "--ntrans must be an integer from -2147483648 to 2147483647"},
      {{"--fast"}, "unknown option --fast"},
      {{"--tiem", "20"}, "unknown option --tiem; did you mean --time?"},
      {{"extra"}, "expected IN OUT [NCOL NROW], got 5 operands"},
      {{"--time"}, "--time needs a value"},
  };
  TempDir dir;
  for (const auto& [options, message] : cases) {
    SCOPED_TRACE(message);
    Names arguments = {"in.ucn", "out.ucn", "3", "2"};
    if (options == Names{"--time"}) {
      arguments.push_back("--time");  // the last argument, without its value
    } else {
      arguments.insert(arguments.begin(), options.begin(), options.end());
    }
    ProgramResult r = ucnconvert(dir, arguments);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.error.rfind("ucnconvert: " + message, 0), 0u) << r.error;
    EXPECT_NE(r.error.find("Usage: ucnconvert"), std::string::npos);
  }
  ProgramResult half_grid = ucnconvert(dir, {"in.ucn", "out.ucn", "3"});
  EXPECT_EQ(half_grid.exit_status, 2);
  EXPECT_EQ(half_grid.error.rfind("ucnconvert: give both NCOL and NROW, or neither\n", 0), 0u);
  EXPECT_EQ(dir.entries(), Names{});
}

}  // namespace
}  // namespace finalcon
