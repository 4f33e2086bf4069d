// The words of a Windows command line, split as the C runtime splits it for main's argv: the
// program's name up to the next blank (or between quotes, taken as it stands), then arguments
// separated by blanks and tabs, in which a quote begins or ends a quoted part, "" inside a quoted
// part stands for one quote, 2n backslashes before a quote stand for n backslashes and 2n+1 for n
// and a literal quote, and other backslashes stand for themselves. A pure function, on every
// platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace finalcon {

// The words after the program's name.
std::vector<std::u16string> split_command_line(std::u16string_view line);

// A word that begins and ends with a double quote and holds no other, without them; any other
// word as it is. The splitting above leaves quotes in a word only where the caller escaped them
// (\"C:\x.ucn\", what a script that quotes a path already in quotes, or PowerShell 7.3 for
// '"C:\x.ucn"', passes on); no Windows name holds a quote, so such a pair can only be quoting.
std::u16string without_quotes_around(std::u16string word);

}  // namespace finalcon
