// A name as the Windows disk passes it to the system's wide-character calls: valid UTF-8 taken as
// UTF-8, any other name in the ANSI code page (windows_disk.cc).
#pragma once

#include <string>

namespace finalcon {

std::wstring wide_path(const std::string& path);

}  // namespace finalcon
