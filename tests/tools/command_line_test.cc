// The tools' command lines in the standard syntax, through the real tools: `--opt=value` and
// `--opt value`, `--` before a name that begins with '-', '-' for standard input, negative values,
// and a misspelt option named with the nearest one. Then the two pure pieces that the Windows
// tools build their arguments with: the split of a UTF-16 command line as the C runtime splits
// it, and UTF-16 to UTF-8 and back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/utf16_text.h"
#include "app/wide_arguments.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/tool_fixtures.h"

namespace finalcon {
namespace {

using testing::InputFrom;
using testing::read_file;
using testing::write_file;
using namespace tool_fixtures;

using Names = std::vector<std::string>;

// The spellings are swapped between the paired runs, so a parser that handled one form of an
// option differently would give different bytes. Each file holds 3 x 2 cells, 2 layers and 2 saved
// times, which is 4 pairs of a header and its values.
TEST(CommandLine, AnOptionsValueFollowsItOrAnEqualsSign) {
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"--style=2", "--seed", "3", "3", "2", "2", "2", "in.ucn"}).exit_status, 0);
  ASSERT_EQ(ucngen(dir, {"--style", "2", "--seed=3", "3", "2", "2", "2", "same.ucn"}).exit_status,
            0);
  // Both runs pass seed 3, so equal files mean that each spelling delivered the same style and
  // seed.
  EXPECT_EQ(read_file(dir.file("in.ucn")), read_file(dir.file("same.ucn")));
  const ProgramResult spaced = ucndump(dir, {"--style", "2", "--exact", "in.ucn"});
  // The file name comes first here: options are taken after an operand as well as before it.
  const ProgramResult joined = ucndump(dir, {"in.ucn", "--style=2", "--exact"});
  EXPECT_EQ(spaced.exit_status, 0) << spaced.error;
  EXPECT_EQ(joined.output, spaced.output);
  // The first two argument lists ask for the same conversion in the two spellings. The third
  // leaves out the style and puts its option last.
  for (const Names& arguments :
       {Names{"--to", "1", "--ntrans", "2", "in.ucn", "a.ucn"},
        Names{"--to=1", "--ntrans=2", "in.ucn", "b.ucn"}, Names{"in.ucn", "c.ucn", "--ntrans=2"}}) {
    ProgramResult r = ucnconvert(dir, arguments);
    EXPECT_EQ(r.exit_status, 0) << r.error;
  }
  EXPECT_EQ(read_file(dir.file("a.ucn")), read_file(dir.file("b.ucn")));
  // Selecting transport step 2 keeps the two layers of one saved time. The framed style puts 4
  // bytes before and after each record: 4 + 44 + 4 = 52 for the header and 4 + 24 + 4 = 32 for the
  // six 4-byte values, so 168 bytes in all. The raw file below has 136.
  EXPECT_EQ(read_file(dir.file("a.ucn")).size(), 2u * (52 + 32));
  // Without --to a selection keeps the raw style of IN.
  EXPECT_EQ(read_file(dir.file("c.ucn")).size(), 2u * (44 + 24));
}

TEST(CommandLine, DoubleDashEndsTheOptionsSoThatANameMayBeginWithADash) {
  TempDir dir;
  // The dashed name has to come from ucngen itself, which shows that this tool honours `--` too.
  // The later dumps and the conversion all read this file.
  ASSERT_EQ(ucngen(dir, {"3", "2", "1", "1", "--", "-x.ucn"}).exit_status, 0);
  ProgramResult dump = ucndump(dir, {"--", "-x.ucn"});
  EXPECT_EQ(dump.exit_status, 0) << dump.error;
  EXPECT_EQ(dump.output.substr(0, dump.output.find('\n')),
            "-x.ucn: record-framed style, 3 columns x 2 rows");
  ProgramResult convert = ucnconvert(dir, {"--to", "1", "--", "-x.ucn", "-y.ucn"});
  EXPECT_EQ(convert.exit_status, 0) << convert.error;
  // The input is already in style 1, so converting it to style 1 must reproduce it byte for byte.
  EXPECT_EQ(read_file(dir.file("-y.ucn")), read_file(dir.file("-x.ucn")));
  // After `--` even --help is a name.
  ProgramResult help = ucndump(dir, {"--", "--help"});
  // Status 1 means that the word was accepted as a file name and the file failed to open. A fault
  // in the command line itself gives status 2, as the unknown option at the end of this test does.
  EXPECT_EQ(help.exit_status, 1);
  EXPECT_EQ(help.error, "ucndump: --help: cannot open: No such file or directory\n");
  // A name that begins with '/' is a file's on every platform.
  ProgramResult absolute = ucndump(dir, {dir.file("-x.ucn")});
  // With the directory in front, the word no longer begins with '-', so the same file needs no
  // `--`.
  EXPECT_EQ(absolute.exit_status, 0) << absolute.error;
  // Without `--` a name that begins with '-' is an unknown option.
  ProgramResult option = ucndump(dir, {"-x.ucn"});
  EXPECT_EQ(option.exit_status, 2);
  EXPECT_EQ(option.error.substr(0, option.error.find('\n')), "ucndump: unknown option -x.ucn");
}

TEST(CommandLine, ADashAloneIsStandardInputAndNegativeValuesAreValues) {
  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"--style", "2", "3", "2", "1", "1", "in.ucn"}).exit_status, 0);
  // The run is prepared without being started, because its standard input must be set before
  // run_tool_as launches it.
  ProgramRun run = tool_run(UCNDUMP_PROGRAM, dir, {"-"});
  run.input = read_file(dir.file("in.ucn"));
  run.input_from = InputFrom::kPipe;
  ProgramResult r = run_tool_as(run, UCNDUMP_PROGRAM);
  EXPECT_EQ(r.exit_status, 0) << r.error;
  // The listing puts "standard input" where a file's name would stand.
  EXPECT_EQ(r.output.substr(0, r.output.find('\n')),
            "standard input: raw style, 3 columns x 2 rows");

  // The file has a single pair, so a selection either keeps all of it or nothing. Its fields are
  // chosen to be matched by negative arguments: -3 by --ntrans, -1 and 5 by --step, and
  // 0x80000000, the 32-bit real -0, by --time.
  write_file(dir.file("negative.ucn"), framed(testing::header_payload({.int1 = -3,
                                                                       .int2 = -1,
                                                                       .int3 = 5,
                                                                       .real_bits = 0x80000000u,
                                                                       .columns = 1,
                                                                       .rows = 1,
                                                                       .layer = 1})) +
                                           framed(float_values({1})));
  // Each value begins with '-' and must still be read as a value, whether it goes on with a digit
  // or with a point and a digit. The three --time spellings are all negative zero.
  for (const Names& selection :
       {Names{"--ntrans", "-3"}, Names{"--step", "-1,5"}, Names{"--step=-1,5"},
        Names{"--time", "-0"}, Names{"--time", "-.0"}, Names{"--time", "-0e5"}}) {
    SCOPED_TRACE(selection[0] + " " + selection.back());
    Names arguments = selection;
    arguments.push_back("negative.ucn");
    arguments.push_back("out.ucn");
    ProgramResult convert = ucnconvert(dir, arguments);
    EXPECT_EQ(convert.exit_status, 0) << convert.error;
    // Every selection matches the only pair and no style is given, so the output equals the input.
    // The same out.ucn is written again on each pass.
    EXPECT_EQ(read_file(dir.file("out.ucn")), read_file(dir.file("negative.ucn")));
  }
}

TEST(CommandLine, AnUnknownOptionIsNamedWithTheNearestOne) {
  // Each case gives the tool, then the words to try, then the message after the tool's name. The
  // guess covers swapped letters, a missing or extra letter, a single dash and a shortened name. A
  // word that is near to nothing, such as --verbose, gets no suggestion.
  const std::pair<Names, std::string> cases[] = {
      {{"ucndump", "--stlye", "2"}, "unknown option --stlye; did you mean --style?"},
      {{"ucndump", "--stlye=2"}, "unknown option --stlye; did you mean --style?"},
      {{"ucndump", "-style", "2"}, "unknown option -style; did you mean --style?"},
      {{"ucndump", "--exat"}, "unknown option --exat; did you mean --exact?"},
      {{"ucndump", "--ex"}, "unknown option --ex; did you mean --exact?"},
      {{"ucndump", "--check-restrat"},
       "unknown option --check-restrat; did you mean --check-restart?"},
      {{"ucndump", "--layer=3"}, "unknown option --layer; did you mean --layers?"},
      {{"ucndump", "--verbose"}, "unknown option --verbose"},
      {{"ucnconvert", "--form", "1"}, "unknown option --form; did you mean --from?"},
      {{"ucnconvert", "--lats"}, "unknown option --lats; did you mean --last?"},
      {{"ucnconvert", "--ntran", "3"}, "unknown option --ntran; did you mean --ntrans?"},
      {{"ucnconvert", "--steps", "1,1"}, "unknown option --steps; did you mean --step?"},
      {{"ucnconvert", "-t", "1"}, "unknown option -t; did you mean --to?"},
      {{"ucnconvert", "--force"}, "unknown option --force"},
      {{"ucngen", "--sede", "3"}, "unknown option --sede; did you mean --seed?"},
  };
  TempDir dir;
  for (const auto& [words, message] : cases) {
    SCOPED_TRACE(message);
    const std::string name = words[0];
    // The first word only chooses the tool, so it is left out of the arguments.
    Names arguments(words.begin() + 1, words.end());
    // File names are added so that the unknown option is the fault to report, not a missing
    // operand. Neither file exists: the option must be refused before any file is opened.
    for (const char* a : {"in.ucn", "out.ucn"}) arguments.push_back(a);
    // ucngen takes four sizes and a name instead of two files, so its list is built anew. This
    // reads words[2], so a ucngen case must have an option and a value.
    if (name == "ucngen") arguments = {words[1], words[2], "3", "2", "1", "1", "out.ucn"};
    const ProgramResult r = name == "ucndump"  ? ucndump(dir, arguments)
                            : name == "ucngen" ? ucngen(dir, arguments)
                                               : ucnconvert(dir, arguments);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.error.substr(0, r.error.find('\n')), name + ": " + message);
    // The usage starts on a line of its own after the message.
    EXPECT_NE(r.error.find("\nUsage: " + name + " "), std::string::npos);
  }
  // --help shows the help even beside an unknown option.
  ProgramResult help = ucndump(dir, {"--stlye", "2", "--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.output.rfind("Usage: ucndump ", 0), 0u);
  // No run may leave a file behind, not even the out.ucn named in the arguments.
  EXPECT_EQ(dir.entries(), Names{});
}

TEST(CommandLine, EachWordIsAnOptionItsValueOrAnOperandAndTheFirstFaultIsNamed) {
  TempDir dir;
  // The input exists and is in the record-framed style, so the faults below come from the command
  // line and not from the file. The last run of this test reads it too.
  ASSERT_EQ(ucngen(dir, {"3", "2", "1", "1", "in.ucn"}).exit_status, 0);
  // A value after a space is refused if it looks like an option, but a value after '=' is taken as
  // it stands. Only the first '=' separates: --style=1=2 has the value 1=2, which then fails the
  // check of the style.
  const std::pair<Names, std::string> faults[] = {
      // A word that looks like an option is never a value.
      {{"--style", "--exact", "in.ucn"}, "--style needs a value"},
      {{"--style", "-x", "in.ucn"}, "--style needs a value"},
      {{"--style", "--", "in.ucn"}, "--style needs a value"},
      {{"--style", "-.x", "in.ucn"}, "--style needs a value"},
      // A negative number, '-' alone and an empty value are values.
      {{"--style", "-3", "in.ucn"}, "--style must be 1 (record-framed) or 2 (raw), not '-3'"},
      {{"--style", "-", "in.ucn"}, "--style must be 1 (record-framed) or 2 (raw), not '-'"},
      {{"--style=", "in.ucn"}, "--style must be 1 (record-framed) or 2 (raw), not ''"},
      {{"--style", "", "in.ucn"}, "--style must be 1 (record-framed) or 2 (raw), not ''"},
      {{"--style=1=2", "in.ucn"}, "--style must be 1 (record-framed) or 2 (raw), not '1=2'"},
      // A flag, the short one too, takes no value and no letters after its name.
      {{"-h=1", "in.ucn"}, "-h takes no value, not '1'"},
      {{"--version=", "in.ucn"}, "--version takes no value, not ''"},
      {{"-hx", "in.ucn"}, "unknown option -hx"},
      {{"---style", "2", "in.ucn"}, "unknown option ---style; did you mean --style?"},
      {{"-", "-=2"}, "unknown option -=2"},
      // The first fault of the line is the one named.
      {{"--fast", "--style", "in.ucn"}, "unknown option --fast"},
      {{"in.ucn", "--style", "--fast"}, "--style needs a value"},
      {{"--exact=1", "--fast", "in.ucn"}, "--exact takes no value, not '1'"},
      // Only --help shows the help beside a fault.
      {{"--version", "--fast", "in.ucn"}, "unknown option --fast"},
  };
  for (const auto& [arguments, message] : faults) {
    SCOPED_TRACE(message);
    const ProgramResult r = ucndump(dir, arguments);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.error.substr(0, r.error.find('\n')), "ucndump: " + message);
    EXPECT_NE(r.error.find("\nUsage: ucndump "), std::string::npos);
    // A refused command line writes nothing to standard output, so a script that reads the listing
    // never takes the usage for data.
    EXPECT_EQ(r.output, "");
  }
  // Help wins even where it stands in the place of a missing value, follows a faulty flag, or
  // comes before `--`. Without it the first two lines would be refused with status 2.
  for (const Names& arguments : {Names{"--style", "--help", "in.ucn"}, Names{"--exact=1", "--help"},
                                 Names{"in.ucn", "-h", "--", "--fast"}}) {
    SCOPED_TRACE(arguments[1]);
    const ProgramResult help = ucndump(dir, arguments);
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.output.rfind("Usage: ucndump ", 0), 0u);
  }
  // After `--` every word is an operand, `--` too; an empty word is a name; the value given last
  // is the one taken.
  const std::pair<Names, std::string> operands[] = {
      {{"--", "--"}, "ucndump: --: cannot open: No such file or directory\n"},
      {{"--", "--version"}, "ucndump: --version: cannot open: No such file or directory\n"},
      {{""}, "ucndump: : cannot open: No such file or directory\n"},
      {{"-1.ucn"}, "ucndump: -1.ucn: cannot open: No such file or directory\n"},
  };
  // These words pass the parser and fail only when the file is opened, hence status 1 and a
  // message without the usage. The name -1.ucn needs no `--`, since '-' followed by a digit does
  // not look like an option.
  for (const auto& [arguments, message] : operands) {
    SCOPED_TRACE(message);
    const ProgramResult r = ucndump(dir, arguments);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.error, message);
  }
  // The file is record-framed, so it is listed only if the later --style=1 replaces the 2. After
  // `--`, the words +3 and 02 are operands that give the grid as 3 columns and 2 rows.
  const ProgramResult twice =
      ucndump(dir, {"--style", "2", "in.ucn", "--style=1", "--", "+3", "02"});
  EXPECT_EQ(twice.exit_status, 0) << twice.error;
  EXPECT_EQ(twice.output.substr(0, twice.output.find('\n')),
            "in.ucn: record-framed style, 3 columns x 2 rows");
  EXPECT_EQ(dir.entries(), Names{"in.ucn"});
}

TEST(CommandLine, OnWindowsSlashAndDashQuestionMarkAskForHelp) {
  TempDir dir;
  for (const auto& [name, program] :
       {std::pair{"ucndump", UCNDUMP_PROGRAM}, std::pair{"ucnconvert", UCNCONVERT_PROGRAM}}) {
    for (const char* word : {"/?", "-?"}) {
      SCOPED_TRACE(std::string(name) + " " + word);
      const ProgramResult r = run_tool(program, dir, {word});
      // The expected result depends on the platform the tools run on: help on Windows, an ordinary
      // name or an unknown option elsewhere.
      if (kProgramOnWindows) {
        EXPECT_EQ(r.exit_status, 0) << r.error;
        EXPECT_EQ(r.output.rfind(std::string("Usage: ") + name + " ", 0), 0u);
      } else if (word[0] == '/') {
        // A name elsewhere, as any word that begins with '/'.
        EXPECT_EQ(r.exit_status, name == std::string("ucndump") ? 1 : 2) << r.error;
        EXPECT_EQ(r.output, "");
      } else {
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.error.substr(0, r.error.find('\n')), std::string(name) + ": unknown option -?");
      }
    }
  }
  // After `--` they are names everywhere, and so is every other word that begins with '/'.
  for (const Names& arguments :
       {Names{"--", "/?"}, Names{"--", "-?"}, Names{"/h"}, Names{"/help"}}) {
    SCOPED_TRACE(arguments.back());
    const ProgramResult r = ucndump(dir, arguments);
    EXPECT_EQ(r.exit_status, 1) << r.error;
    // Only the start of the message is compared, because the system's reason after "cannot open: "
    // may differ between platforms.
    EXPECT_EQ(r.error.rfind("ucndump: " + arguments.back() + ": cannot open: ", 0), 0u) << r.error;
  }
}

TEST(WideCommandLine, IsSplitAsTheCRuntimeSplitsIt) {
  const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
      {u"ucndump.exe a b", {u"a", u"b"}},
      {u"ucndump.exe", {}},
      {u"\"C:\\Program Files\\ucndump.exe\" a", {u"a"}},
      {u"C:\\tools\\ucndump.exe\t a  \t b ", {u"a", u"b"}},
      {u"x \"a b\" c", {u"a b", u"c"}},
      {u"x a\"b c\"d", {u"ab cd"}},
      {u"x \"\"", {u""}},
      {u"x \\\\server\\share\\f.ucn", {u"\\\\server\\share\\f.ucn"}},
      {u"x \"C:\\dir\\\\\" next", {u"C:\\dir\\", u"next"}},
      {u"x a\\\"b", {u"a\"b"}},
      {u"x a\\\\\\\"b", {u"a\\\"b"}},
      {u"x \"a\"\"b\"", {u"a\"b"}},
      {u"x \"\u0416\u0443\u043a \u6f22\u5b57\\f.ucn\"",
       {u"\u0416\u0443\u043a \u6f22\u5b57\\f.ucn"}},
  };
  for (const auto& [line, words] : cases) {
    // The trace takes narrow text, so the line is shown in UTF-8.
    SCOPED_TRACE(utf8_from_utf16(line));
    EXPECT_EQ(split_command_line(line), words);
  }
}

TEST(Utf16Text, EveryNameSurvivesTheWayToUtf8AndBack) {
  // The characters take from one to four bytes, the last being a surrogate pair that must become a
  // single four-byte sequence. In the unpaired case the literal is split before "b", which would
  // otherwise be read as another digit of the hexadecimal escape.
  const std::pair<std::u16string, std::string> cases[] = {
      {u"plain.ucn", "plain.ucn"},
      {u"caf\u00e9", "caf\xc3\xa9"},
      {u"\u0416\u0443\u043a", "\xd0\x96\xd1\x83\xd0\xba"},
      {u"\u6f22\u5b57", "\xe6\xbc\xa2\xe5\xad\x97"},
      {u"\U0001F30A", "\xf0\x9f\x8c\x8a"},
      // Unpaired surrogates, which Windows names may hold, as their own three bytes.
      {std::u16string{u'a', char16_t(0xD800), u'b'},
       "a\xed\xa0\x80"
       "b"},
      {std::u16string{char16_t(0xDC01)}, "\xed\xb0\x81"},
  };
  for (const auto& [wide, utf8] : cases) {
    SCOPED_TRACE(utf8);
    EXPECT_EQ(utf8_from_utf16(wide), utf8);
    // The way back must restore the very same units, lone surrogates included, or a file with such
    // a name could not be opened by the converted name.
    EXPECT_EQ(utf16_from_utf8(utf8), wide);
  }
  // Bytes that form no character each stand for U+FFFD.
  EXPECT_EQ(utf16_from_utf8("a\xff\xc3"), (std::u16string{u'a', 0xFFFD, 0xFFFD}));
  // These two bytes are an overlong form of '/', which UTF-8 forbids. They must not turn into a
  // path separator.
  EXPECT_EQ(utf16_from_utf8("\xc0\xaf"), (std::u16string{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace finalcon
