// Names beyond ASCII: the tools read and write files in a folder named in Cyrillic and CJK
// letters and give the same bytes as for any other name; a message shows a name as its reader
// can show it (on Windows, in a file or pipe, the ANSI code page when there is no console, with
// '?' for a letter that the code page lacks).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/utf16_text.h"
#include "app/wide_arguments.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/tool_fixtures.h"

namespace finalcon {
namespace {

using testing::read_file;
using namespace tool_fixtures;

using Names = std::vector<std::string>;

// "Данные 漢字": Cyrillic, a blank and two CJK letters.
const std::string kFolder =
    "\xd0\x94\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd0\xb5 \xe6\xbc\xa2\xe5\xad\x97";
// "вход.ucn" and "выход.raw".
const std::string kIn = kFolder + "/\xd0\xb2\xd1\x85\xd0\xbe\xd0\xb4.ucn";
const std::string kOut = kFolder + "/\xd0\xb2\xd1\x8b\xd1\x85\xd0\xbe\xd0\xb4.raw";

TEST(Names, FilesInAFolderNamedInCyrillicAndCjkGiveTheSameBytes) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file(kFolder).c_str(), 0755), 0);
  ASSERT_EQ(ucngen(dir, {"--listing", "made.txt", "5", "4", "3", "2", kIn}).exit_status, 0);
  ASSERT_EQ(ucngen(dir, {"--style", "2", "5", "4", "3", "2", "made.raw"}).exit_status, 0);

  ProgramResult convert = ucnconvert(dir, {kIn, kOut});
  EXPECT_EQ(convert.exit_status, 0) << convert.error;
  EXPECT_EQ(read_file(dir.file(kOut)), read_file(dir.file("made.raw")));

  ProgramResult exact = ucndump(dir, {"--exact", kOut});
  EXPECT_EQ(exact.exit_status, 0) << exact.error;
  EXPECT_EQ(exact.output, read_file(dir.file("made.txt")));

  // The restart file replaces the converted one there, through a temporary file beside it.
  ProgramResult last = ucnconvert(dir, {"--last", "--to", "2", kIn, kOut});
  EXPECT_EQ(last.exit_status, 0) << last.error;
  EXPECT_EQ(read_file(dir.file(kOut)), read_file(dir.file("made.raw")).substr(3 * (44 + 80)));
  ProgramResult check = ucndump(dir, {"--check-restart", kOut});
  EXPECT_EQ(check.exit_status, 0) << check.error;
  EXPECT_EQ(check.output, "restart file: 3 layers, time 20\n");

  Names entries;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file(kFolder))) {
    entries.push_back(entry.path().filename().string());
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (Names{kIn.substr(kFolder.size() + 1), kOut.substr(kFolder.size() + 1)}));
}

TEST(Names, AMessageShowsTheNameAsItsReaderCanShowIt) {
  TempDir dir;
  // "café Жук.ucn", missing.
  const std::string name = "caf\xc3\xa9 \xd0\x96\xd1\x83\xd0\xba.ucn";
  ProgramResult r = ucndump(dir, {name});
  EXPECT_EQ(r.exit_status, 1);
  // The ANSI code page of Wine's default locale is 1252, which has é but no Cyrillic letters.
  const std::string shown = kProgramOnWindows ? "caf\xe9 ???.ucn" : name;
  EXPECT_EQ(r.error, "ucndump: " + shown + ": cannot open: No such file or directory\n");
}

// A word that reaches the program in one pair of double quotes (escaped by its caller) is a name
// in quotes: on Windows, where no name holds a quote, the name inside; elsewhere the quotes are
// part of the name.
TEST(Names, AnArgumentInDoubleQuotesIsTheNameInsideOnWindowsOnly) {
  const std::pair<std::u16string, std::u16string> words[] = {
      {u"\"C:\\run 1\\conc.ucn\"", u"C:\\run 1\\conc.ucn"},
      {u"\"--style\"", u"--style"},
      {u"\"\"", u""},
      {u"\"", u"\""},
      {u"\"a\"b\"", u"\"a\"b\""},
      {u"\"a", u"\"a"},
      {u"a\"", u"a\""},
      {u"plain.ucn", u"plain.ucn"},
  };
  for (const auto& [word, taken] : words) {
    EXPECT_EQ(without_quotes_around(word), taken) << utf8_from_utf16(word);
  }

  TempDir dir;
  ASSERT_EQ(ucngen(dir, {"3", "2", "1", "1", "in.ucn"}).exit_status, 0);
  const ProgramResult plain = ucndump(dir, {"in.ucn"});
  ASSERT_EQ(plain.exit_status, 0) << plain.error;
  const ProgramResult quoted = ucndump(dir, {"\"in.ucn\""});
  const ProgramResult converted = ucnconvert(dir, {"--last", "\"in.ucn\"", "\"out.ucn\""});
  if (kProgramOnWindows) {
    EXPECT_EQ(quoted.exit_status, 0) << quoted.error;
    EXPECT_EQ(quoted.output, plain.output);
    EXPECT_EQ(converted.exit_status, 0) << converted.error;
    EXPECT_EQ(dir.entries(), (Names{"in.ucn", "out.ucn"}));
  } else {
    EXPECT_EQ(quoted.exit_status, 1);
    EXPECT_EQ(quoted.error, "ucndump: \"in.ucn\": cannot open: No such file or directory\n");
    EXPECT_EQ(converted.exit_status, 1);
    EXPECT_EQ(dir.entries(), Names{"in.ucn"});
  }
}

}  // namespace
}  // namespace finalcon
