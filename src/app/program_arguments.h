// The program's arguments as the platform hands them over: the seam of the command line, with one
// file per platform (posix_program_arguments.cc, windows_program_arguments.cc).
//
// Arguments are UTF-8 text everywhere. On POSIX an argument is the bytes of argv as given. On
// Windows the arguments come from the process's UTF-16 command line (GetCommandLineW), split as
// the C runtime splits it (wide_arguments.h), so that any name the system can hold arrives whole;
// an unpaired surrogate travels as its three-byte UTF-8 form (utf16_text.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace finalcon {

// The arguments after the program's name. POSIX: argv as given. Windows: the process's UTF-16
// command line split as the C runtime splits it (argc and argv are not used).
std::vector<std::string> command_line_arguments(int argc, char** argv);

// Whether `word` asks for help in the platform's own way, besides --help: Windows, `/?` and `-?`
// (any other word that begins with '/' is a name); POSIX, none.
bool is_platform_help_word(std::string_view word);

}  // namespace finalcon
