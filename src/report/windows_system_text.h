// The system's message text for a Windows error code, shared by the Windows platform files.
#pragma once

#include <string>

namespace finalcon {

// Text given to a code that the system has no message for.
inline constexpr const char* kNoSystemText = "Unknown error";

// The system message for `code` (a GetLastError() value) without its final full stop and line
// end, or kNoSystemText when the system has none.
std::string windows_system_text(unsigned long code);

}  // namespace finalcon
