// The arguments on Windows: the process's UTF-16 command line, split as the C runtime splits it
// (an argument in one pair of quotes that reached the program without them), each word as UTF-8.

#include <windows.h>

#include <cwchar>

#include "app/program_arguments.h"
#include "app/utf16_text.h"
#include "app/wide_arguments.h"

namespace finalcon {

std::vector<std::string> command_line_arguments(int, char**) {
  const wchar_t* line = GetCommandLineW();
  std::vector<std::string> arguments;
  for (const std::u16string& word :
       split_command_line(std::u16string(line, line + std::wcslen(line)))) {
    arguments.push_back(utf8_from_utf16(without_quotes_around(word)));
  }
  return arguments;
}

bool is_platform_help_word(std::string_view word) { return word == "/?" || word == "-?"; }

}  // namespace finalcon
