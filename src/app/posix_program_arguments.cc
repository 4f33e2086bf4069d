// The arguments on POSIX: argv's bytes as given.

#include "app/program_arguments.h"

namespace finalcon {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool is_platform_help_word(std::string_view) { return false; }

}  // namespace finalcon
