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

}  // namespace finalcon
