// The name of the program's main routine as its own executable file records it, for the
// traceback line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace finalcon {

// The name that the symbol table of this process's executable file gives the main routine, read
// at the first call and kept. None when the executable cannot be opened or read, or holds no
// symbol table (a stripped copy): then no traceback line is written.
const std::optional<std::string>& main_routine_name();

// The platform seam: the name that the symbol table of this process's executable file gives the
// function whose code holds `code_address`, an address of the running program.
std::optional<std::string> executable_routine_name(std::uintptr_t code_address);

}  // namespace finalcon
