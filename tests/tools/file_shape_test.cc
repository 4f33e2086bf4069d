// The record style and the grid told from the file by both tools: right for files of both styles,
// for a grid of 1 x 1 and for a file of one header; refused, with how to give the style, for a
// file that fits neither; and a hint of what the file holds when a style or grid given does not
// fit it.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/platform_texts.h"
#include "support/program_run.h"
#include "support/sanitized_program.h"
#include "support/temp_dir.h"
#include "tools/tool_fixtures.h"

namespace finalcon {
namespace {

using testing::read_file;
using testing::write_file;
using namespace tool_fixtures;

using Names = std::vector<std::string>;

// The first line of a listing: what the file was read as.
std::string title(const ProgramResult& r) { return r.output.substr(0, r.output.find('\n')); }

// Neither tool is given a style or a grid. ucndump shows what it found in the first line of its
// listing; ucnconvert shows it through its output, since a misread style would change the bytes of
// out.
TEST(FileShape, BothToolsTellTheStyleAndGridOfFilesOfBothStyles) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string title;  // after "f: "
    // The whole output file expected. With no target style given, ucnconvert writes the other
    // style, so a record-framed input comes out raw and a raw input comes out record-framed.
    std::string converted;
  };
  // A raw pair is a 44-byte header and 4 bytes for each value: 48 bytes for 1 x 1, 104 bytes for 5
  // x 3. Framing adds a 4-byte length field before and after each record, which makes the header
  // 52 bytes.
  const std::string pair_1x1 = header(1, 1, 1, 1) + float_values({7});
  const std::string pair_5x3 = header(1, 5, 3, 1) + float_values(std::vector<float>(15, 2.5f));
  const Case cases[] = {
      {"record-framed 1 x 1", framed(header(1, 1, 1, 1)) + framed(float_values({7})),
       "record-framed style, 1 columns x 1 rows", pair_1x1},
      {"raw 1 x 1", pair_1x1, "raw style, 1 columns x 1 rows",
       framed(header(1, 1, 1, 1)) + framed(float_values({7}))},
      {"record-framed 5 x 3, two pairs",
       framed(header(1, 5, 3, 1)) + framed(float_values(std::vector<float>(15, 2.5f))) +
           framed(header(1, 5, 3, 2)) + framed(float_values(std::vector<float>(15, 2.5f))),
       "record-framed style, 5 columns x 3 rows",
       pair_5x3 + header(1, 5, 3, 2) + float_values(std::vector<float>(15, 2.5f))},
      // A raw file whose first value is 44 and whose grid is 11 x 1: its 4 bytes at offset 48
      // are its second value, not a length field.
      {"raw starting with 44",
       uint32_bytes(44) + header(1, 11, 1, 1).substr(4) + float_values({1, 2, 3}) +
           float_values(std::vector<float>(8, 0)),
       "raw style, 11 columns x 1 rows",
       framed(uint32_bytes(44) + header(1, 11, 1, 1).substr(4)) +
           framed(float_values({1, 2, 3}) + float_values(std::vector<float>(8, 0)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("f"), c.bytes);
    ProgramResult dump = ucndump(dir, {"f"});
    EXPECT_EQ(dump.exit_status, 0) << dump.error;
    EXPECT_EQ(title(dump), "f: " + c.title);
    ProgramResult convert = ucnconvert(dir, {"f", "out"});
    EXPECT_EQ(convert.exit_status, 0) << convert.error;
    EXPECT_EQ(read_file(dir.file("out")), c.converted);
  }
}

// The file is 4 + 44 + 4 = 52 bytes long. Its length fields of 44 at offsets 0 and 48 are enough
// to tell the style, so the title is printed although the run fails: the values should start at
// offset 52, where the file ends.
TEST(FileShape, AFileOfOneHeaderIsToldRecordFramedAndReportedWithTheOffsetOfItsMissingValues) {
  TempDir dir;
  write_file(dir.file("f"), framed(header(1, 3, 2, 1)));
  ProgramResult r = ucndump(dir, {"f"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(title(r), "f: record-framed style, 3 columns x 2 rows");
  EXPECT_EQ(r.error,
            "ucndump: f: layer values of pair 1 at offset 52: file ends after the layer "
            "header\n");
}

// Every input here misses both styles by a different route, and both tools must give the same
// reason, differing only in the options they name.
TEST(FileShape, AFileThatFitsNeitherStyleIsRefusedWithHowToGiveTheStyle) {
  // The short cases fail by a few bytes. A raw 3 x 2 pair needs 44 + 24 = 68 bytes, and five
  // values give only 64. The last case ends at offset 48, just where the second length field
  // should stand. The text is 55 bytes long, enough for a raw header, so its length alone does not
  // rule it out.
  const std::pair<const char*, std::string> cases[] = {
      {"raw header without its values", header(1, 3, 2, 1)},
      {"raw pair cut short", header(1, 3, 2, 1) + float_values({1, 2, 3, 4, 5})},
      {"zero columns", header(1, 0, 2, 1) + float_values({1, 2})},
      {"negative rows", header(1, 3, -2, 1) + float_values({1, 2, 3, 4, 5, 6})},
      {"text", std::string("column,row,value\n1,1,0.5\n2,1,0.25\n3,1,0.125\n4,1,0.0625\n")},
      {"three bytes", "abc"},
      {"framed length without its trailing field", uint32_bytes(44) + header(1, 3, 2, 1)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    write_file(dir.file("f"), bytes);
    // An output file that is already there shows whether a refused conversion touches it.
    write_file(dir.file("out"), "old content");
    // The part of the message that both tools share. Each puts its own name before it and its own
    // style options after it: --style for ucndump, --from for ucnconvert.
    const std::string because =
        "f: cannot tell the layout: the file starts neither with a record-framed layer header "
        "(a length field of 44 at offsets 0 and 48), nor with double-precision stream pairs "
        "(52-byte headers of a positive shape and a printable text), nor with a whole raw pair "
        "of a positive grid; give the style with ";
    ProgramResult dump = ucndump(dir, {"f"});
    EXPECT_EQ(dump.exit_status, 1);
    EXPECT_EQ(dump.error, "ucndump: " + because +
                              "--style 1 (record-framed) or --style 2 (raw), or --layout double\n");
    // The refusal comes without even a title line, unlike a file whose style is told and whose
    // fault is found later.
    EXPECT_EQ(dump.output, "");
    // With the grid given the style is still told from the file alone.
    ProgramResult convert = ucnconvert(dir, {"f", "out", "3", "2"});
    EXPECT_EQ(convert.exit_status, 1);
    EXPECT_EQ(convert.error,
              "ucnconvert: " + because +
                  "--from 1 (record-framed) or --from 2 (raw), or --layout double\n");
    EXPECT_EQ(read_file(dir.file("out")), "old content");
    // The list must match exactly, so a temporary file left behind by the refused conversion would
    // fail here.
    EXPECT_EQ(dir.entries(), (Names{"f", "out"}));
  }
}

// With no header there is nothing to tell a style from, yet both tools must succeed instead of
// refusing the file as they do one of three bytes.
TEST(FileShape, AnEmptyFileNeedsNeitherStyleNorGrid) {
  TempDir dir;
  write_file(dir.file("empty"), "");
  ProgramResult dump = ucndump(dir, {"empty"});
  EXPECT_EQ(dump.exit_status, 0) << dump.error;
  EXPECT_EQ(title(dump), "empty: empty file");
  // Takes the last line of the listing. The search starts at size - 2 to step over the final
  // newline, finds the newline that ends the line before, and + 1 moves to the first character
  // after it.
  EXPECT_EQ(dump.output.substr(dump.output.rfind('\n', dump.output.size() - 2) + 1),
            "0 pairs in 0 bytes\n");
  ProgramResult convert = ucnconvert(dir, {"empty", "out"});
  EXPECT_EQ(convert.exit_status, 0) << convert.error;
  EXPECT_EQ(read_file(dir.file("out")), "");
}

TEST(FileShape, AStyleOrGridGivenThatDoesNotFitIsReportedWithWhatTheFileHolds) {
  TempDir dir;
  // The numbers are columns, rows, layers and saved times. Without --style ucngen writes the
  // record-framed style, so the two files hold the same grid in different styles.
  ASSERT_EQ(ucngen(dir, {"20", "30", "2", "2", "framed.ucn"}).exit_status, 0);
  ASSERT_EQ(ucngen(dir, {"--style", "2", "20", "30", "2", "2", "raw.ucn"}).exit_status, 0);
  struct Case {
    Names given;  // before the file, and the grid after it
    const char* file;
    Names grid;
    std::string message;  // after "TOOL: FILE: "
    std::string looks;    // after "; the file looks ", with STYLE for the style option
  };
  // Read as raw, a framed file has its header fields 4 bytes late, behind the length field, so its
  // 20 columns turn up as the rows. Read as framed, a raw file has its first integer, 1, taken for
  // the length field. The other two cases give the right style, or none, with a wrong grid.
  const Case cases[] = {
      {{"STYLE", "2"},
       "framed.ucn",
       {},
       "layer header of pair 1 at offset 0: its grid is 538976334 columns x 20 rows, which no "
       "layer values record holds",
       "record-framed (STYLE 1) with 20 x 30 cells"},
      {{},
       "framed.ucn",
       {"30", "20"},
       "layer header of pair 1 at offset 0: its grid is 20 columns x 30 rows, not the 30 x 20 "
       "given",
       "record-framed (STYLE 1) with 20 x 30 cells"},
      {{"STYLE", "1"},
       "raw.ucn",
       {"20", "30"},
       "layer header of pair 1 at offset 0: length field says 1 bytes, expected 44 bytes",
       "raw (STYLE 2) with 20 x 30 cells"},
      {{"STYLE", "2"},
       "raw.ucn",
       {"20", "20"},
       "layer header of pair 1 at offset 0: its grid is 20 columns x 30 rows, not the 20 x 20 "
       "given",
       "raw (STYLE 2) with 20 x 30 cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case runs through both tools, as they must report the same fault and hint. Only the
    // tool's name and its style option differ.
    for (const auto& [name, option] : {std::pair{std::string("ucndump"), "--style"},
                                       std::pair{std::string("ucnconvert"), "--from"}}) {
      Names arguments;
      // STYLE stands in the table for the option's name, which is filled in here for the tool
      // being run.
      for (const std::string& a : c.given) arguments.push_back(a == "STYLE" ? option : a);
      arguments.push_back(c.file);
      // ucnconvert takes its output name between the input file and the grid, so this must come
      // before the grid is appended.
      if (name == "ucnconvert") arguments.push_back("out");
      arguments.insert(arguments.end(), c.grid.begin(), c.grid.end());
      ProgramResult r = name == "ucndump" ? ucndump(dir, arguments) : ucnconvert(dir, arguments);
      std::string looks = c.looks;
      // Each text in the table must contain STYLE: without it find gives npos and replace throws
      // std::out_of_range.
      looks.replace(looks.find("STYLE"), 5, option);
      EXPECT_EQ(r.exit_status, 1);
      EXPECT_EQ(r.error,
                name + ": " + c.file + ": " + c.message + "; the file looks " + looks + "\n");
    }
  }
  // A grid given that every header has: no hint, and a later fault is reported alone.
  write_file(dir.file("cut.ucn"), read_file(dir.file("framed.ucn")).substr(0, 2500));
  // A framed 20 x 30 pair takes 52 + (4 + 2400 + 4) = 2460 bytes. The cut at 2500 leaves 40 bytes
  // of pair 2: its 4-byte length field and 36 of the 44 header bytes.
  ProgramResult cut = ucndump(dir, {"--style", "1", "cut.ucn", "20", "30"});
  EXPECT_EQ(cut.exit_status, 1);
  EXPECT_EQ(cut.error,
            "ucndump: cut.ucn: layer header of pair 2 at offset 2460: file ends after "
            "36 of the record's 44 bytes\n");
}

// 3 x 2 and 2 x 3 both have six values, so the record lengths agree and only comparing the headers
// finds the change. No grid is given, so pair 1 sets it. Pair 2 starts at 52 + (4 + 24 + 4) = 84.
TEST(FileShape, EveryHeaderMustHaveTheGridOfTheFirst) {
  TempDir dir;
  write_file(dir.file("f"), framed(header(1, 3, 2, 1)) + framed(float_values({1, 2, 3, 4, 5, 6})) +
                                framed(header(1, 2, 3, 2)) +
                                framed(float_values({1, 2, 3, 4, 5, 6})));
  ProgramResult r = ucndump(dir, {"f"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.error,
            "ucndump: f: layer header of pair 2 at offset 84: its grid is 2 columns x 3 "
            "rows, not the 3 x 2 of pair 1\n");
}

TEST(FileShape, AHeaderThatClaimsAHugeGridTakesNoMoreMemoryThanTheFileHas) {
  FINALCON_SKIP_FOR_WINDOWS_PROGRAM(testing::kPosixLimit);
#ifdef FINALCON_SANITIZED_PROGRAM
  GTEST_SKIP() << "a sanitized tool reserves terabytes of shadow address space at its start and "
                  "cannot run under an address-space limit";
#else
  // 20000 x 20000 values, 1.6 GB, but only 100 bytes of them.
  const std::string framed_file =
      framed(header(1, 20000, 20000, 1)) + uint32_bytes(1600000000u) + std::string(100, 'x');
  // The raw file holds no whole pair, so its style cannot be told from its bytes; its case below
  // has to give --style 2.
  const std::string raw_file = header(1, 20000, 20000, 1) + std::string(100, 'x');
  struct Case {
    const char* name;
    std::string input;  // through standard input; else the file f
    Names arguments;
    std::string error;
  };
  // The cases through standard input matter because a pipe has no size to compare with the claimed
  // length beforehand. The values start at offset 52 in the framed file and at 44 in the raw one.
  const Case cases[] = {
      {"ucndump",
       "",
       {"f"},
       "ucndump: f: layer values of pair 1 at offset 52: file ends after 100 of the record's "
       "1600000000 bytes\n"},
      {"ucndump",
       framed_file,
       {"-"},
       "ucndump: standard input: layer values of pair 1 at offset 52: file ends after 100 of the "
       "record's 1600000000 bytes\n"},
      {"ucndump",
       raw_file,
       {"--style", "2", "-"},
       "ucndump: standard input: layer values of pair 1 at offset 44: file ends after 100 of the "
       "record's 1600000000 bytes\n"},
      {"ucnconvert",
       "",
       {"f", "out"},
       "ucnconvert: f: layer values of pair 1 at offset 52: file ends after 100 of the record's "
       "1600000000 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.input.empty() ? " f" : " -"));
    TempDir dir;
    write_file(dir.file("f"), framed_file);
    const std::string program =
        std::string(c.name) == "ucndump" ? UCNDUMP_PROGRAM : UCNCONVERT_PROGRAM;
    // The run is built by hand, not through the ucndump and ucnconvert helpers, so that its input
    // and its memory limit can be set before it starts.
    ProgramRun run = tool_run(program, dir, c.arguments);
    run.input = c.input;
    run.input_from = c.input.empty() ? testing::InputFrom::kFile : testing::InputFrom::kPipe;
    run.in_child = [] {
      // 256 MiB is 268435456 bytes, about a sixth of the 1600000000 claimed, so reserving room for
      // the whole record would fail and the expected message would not appear.
      const rlimit limit = {256u << 20, 256u << 20};
      // If the limit cannot be set the child ends with 125, which fails the check for status 1, so
      // the test cannot pass without the limit. _exit skips the exit handlers and stream buffers
      // copied from the parent.
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    };
    ProgramResult r = run_tool_as(run, program);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.error, c.error);
  }
#endif
}

}  // namespace
}  // namespace finalcon
