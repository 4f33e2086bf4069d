// ucndump --check-restart: a restart file that finalcon wrote passes with its one line; a model's
// output of several saved times, a file with a gap, an empty file and the other faults fail with
// one line for each thing that does not hold.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/tool_fixtures.h"

namespace finalcon {
namespace {

using testing::file_dialogue;
using testing::read_file;
using testing::write_file;
using namespace tool_fixtures;

using Names = std::vector<std::string>;

// A pair of a 2 x 1 grid in the record-framed style, with the header's integers and time given.
std::string pair_of(std::int32_t layer, std::int32_t ntrans = 1, std::int32_t kper = 3,
                    float time = 1.5f) {
  // The time goes in as its bit pattern, because the header takes raw bits. Each pair takes 52 +
  // (4 + 8 + 4) = 68 bytes, so pair 2 starts at offset 68. The values are the same in every pair;
  // the tests vary only the header.
  return framed(testing::header_payload({.int1 = ntrans,
                                         .int2 = 2,
                                         .int3 = kper,
                                         .real_bits = std::bit_cast<std::uint32_t>(time),
                                         .columns = 2,
                                         .rows = 1,
                                         .layer = layer})) +
         framed(float_values({1, 2}));
}

// The restart file is made by the program itself from a generated run, then checked without naming
// its style, which ucndump has to tell from the file.
TEST(CheckRestart, FinalconsRestartFilePassesInBothStyles) {
  for (const char* style : {"1", "2"}) {
    SCOPED_TRACE(std::string("style ") + style);
    TempDir dir;
    // 5 columns, 4 rows, 3 layers and 4 saved times give 12 pairs. The restart file must hold the
    // 3 pairs of the last time, 40.
    ASSERT_EQ(ucngen(dir, {"--style", style, "5", "4", "3", "4", "run.ucn"}).exit_status, 0);
    ProgramResult program =
        run_program(file_dialogue(dir.path(), "run.ucn", std::stoi(style), "restart.ucn", "5 4 3"));
    ASSERT_EQ(program.exit_status, 0) << program.error;
    // The demand for 3 layers is left out or written in each accepted form: as a separate word,
    // after an equals sign, and with a plus sign. All must give the same line.
    for (const Names& options :
         {Names{}, Names{"--layers", "3"}, Names{"--layers=3"}, Names{"--layers", "+3"}}) {
      Names arguments = {"--check-restart"};
      arguments.insert(arguments.end(), options.begin(), options.end());
      arguments.push_back("restart.ucn");
      ProgramResult r = ucndump(dir, arguments);
      EXPECT_EQ(r.exit_status, 0) << r.error;
      EXPECT_EQ(r.output, "restart file: 3 layers, time 40\n");
      EXPECT_EQ(r.error, "");
    }
    // The model's own output, of four saved times, is no restart file.
    ProgramResult run = ucndump(dir, {"--check-restart", "run.ucn", "5", "4"});
    EXPECT_EQ(run.exit_status, 1);
    // Pairs 1 to 3 share the first saved time, so the other 9 of 12 differ from pair 1. Pair 4 is
    // the first to differ and the first out of order, and only that first one is described.
    EXPECT_EQ(run.output,
              "not a restart file: more than one pair for layers 1-3 (12 pairs for 3 layers)\n"
              "not a restart file: layers out of ascending order: pair 4 holds layer 1 after "
              "layer 3\n"
              "not a restart file: header fields differ: pair 4 has another ntrans, kper and time "
              "than pair 1 (9 of 12 pairs differ)\n");
    // A file that can be read but is no restart file gets its verdict on standard output; standard
    // error stays empty although the status is 1.
    EXPECT_EQ(run.error, "");
  }
}

TEST(CheckRestart, EachThingThatDoesNotHoldHasItsLine) {
  struct Case {
    const char* name;
    std::string bytes;
    Names options;
    // One line for each fault, in the order printed. not_a_restart turns them into the full
    // expected output.
    std::string lines;  // each after "not a restart file: "
  };
  // One fault can break two rules: layers 1, 2, 2 give a line for the repeated layer and one for
  // the order, since an equal index is not ascending either. Header fields are compared with pair
  // 1, not with the pair before: times 1.5, 2.5, 2.5 count as 2 of 3 differing. An empty file
  // fails here, though a plain listing accepts it.
  const Case cases[] = {
      {"a gap", pair_of(1) + pair_of(3), {}, "layers missing: 2 (the file holds 1, 3)\n"},
      {"not from 1", pair_of(2) + pair_of(3), {}, "layers missing: 1 (the file holds 2-3)\n"},
      {"fewer layers than demanded",
       pair_of(1) + pair_of(2),
       {"--layers", "4"},
       "layers missing: 3-4 (the file holds 1-2)\n"},
      {"more layers than demanded",
       pair_of(1) + pair_of(2) + pair_of(3),
       {"--layers", "2"},
       "layers beyond the 2 demanded: 3\n"},
      {"an index below 1", pair_of(0) + pair_of(1), {}, "layer indexes below 1: 0\n"},
      {"descending",
       pair_of(2) + pair_of(1),
       {},
       "layers out of ascending order: pair 2 holds "
       "layer 1 after layer 2\n"},
      {"a layer twice",
       pair_of(1) + pair_of(2) + pair_of(2),
       {},
       "more than one pair for layers 2 (3 pairs for 2 layers)\n"
       "layers out of ascending order: pair 3 holds layer 2 after layer 2\n"},
      {"another time",
       pair_of(1) + pair_of(2, 1, 3, 2.5f) + pair_of(3, 1, 3, 2.5f),
       {},
       "header fields differ: pair 2 has another time than pair 1 (2 of 3 pairs differ)\n"},
      {"another transport step and stress period",
       pair_of(1) + pair_of(2, 7, 9),
       {},
       "header fields differ: pair 2 has another ntrans and kper than pair 1 (1 of 2 pairs "
       "differ)\n"},
      {"empty", "", {}, "no pairs: a restart file holds one pair for each layer\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("f"), c.bytes);
    ProgramResult r = check_restart(dir, c.options, "f");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, not_a_restart(c.lines));
  }
}

TEST(CheckRestart, AMalformedFileIsReportedAsTheListingReportsIt) {
  TempDir dir;
  // Pair 1 fills 68 bytes, and the values of pair 2 start at 68 + 52 = 120. Of the 60 bytes kept
  // from pair 2, 52 are its header and 4 the length field, which leaves 4 of the 8 value bytes.
  write_file(dir.file("f"), pair_of(1) + pair_of(2).substr(0, 60));
  ProgramResult r = ucndump(dir, {"--check-restart", "f"});
  EXPECT_EQ(r.exit_status, 1);
  // A file that cannot be read to its end gets no verdict at all, not even on its first pair; the
  // fault goes to standard error instead.
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.error,
            "ucndump: f: layer values of pair 2 at offset 120: file ends after 4 of the "
            "record's 8 bytes\n");
}

}  // namespace
}  // namespace finalcon
