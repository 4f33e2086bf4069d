/*
 * Has the system allocate its message for a code, copies it into a string and trims the copy's
 * end.
 */
#include "report/windows_system_text.h"

#include <windows.h>

namespace finalcon {

std::string windows_system_text(unsigned long code) {
  char* text = nullptr;
  // Language 0: the user's language, as the system's own programs speak it.
  DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // A failed lookup leaves `text` null and `size` 0, so the empty message ends up as
  // kNoSystemText.
  std::string message(text != nullptr ? text : "", size);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? kNoSystemText : message;
}

}  // namespace finalcon
