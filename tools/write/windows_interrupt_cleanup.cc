// The temporary file and the interrupts on Windows: the console control handler runs on a thread
// of its own and takes a lock that the main thread holds while it makes, renames or removes the
// file. The file is opened shared for deletion, so that the handler can remove it while it is
// open; the handler then lets the system's default handler end the process (exit status
// 0xC000013A), which closes the file and so removes it.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "app/utf16_text.h"
#include "platform/tool_platform.h"
#include "write/interrupt_cleanup.h"

namespace ucntools {
namespace {

CRITICAL_SECTION lock;
// The temporary file's name while it exists; used under the lock.
std::wstring temporary;

class Locked {
 public:
  Locked() { EnterCriticalSection(&lock); }
  ~Locked() { LeaveCriticalSection(&lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

// The system's message for `code`, without its full stop and line end.
std::string system_text(DWORD code) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::u16string text(message, message + length);
  LocalFree(message);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ' ||
                           text.back() == u'.')) {
    text.pop_back();
  }
  if (text.empty()) return "error " + std::to_string(code);
  return finalcon::utf8_from_utf16(text);
}

BOOL WINAPI on_interrupt(DWORD) {
  // The lock stays taken: the process ends, and nothing may rename the file after this.
  EnterCriticalSection(&lock);
  if (!temporary.empty()) DeleteFileW(temporary.c_str());
  return FALSE;
}

}  // namespace

void prepare_interrupt_cleanup() {
  InitializeCriticalSection(&lock);
  SetConsoleCtrlHandler(on_interrupt, TRUE);
}

std::FILE* create_temporary(const std::string& name, bool& name_taken, std::string& failure) {
  Locked locked;
  const std::wstring path = path_of(name).wstring();
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    name_taken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
    failure = system_text(code);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (file == nullptr) {
    failure = "cannot open it as a stream";
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(handle);
    }
    DeleteFileW(path.c_str());
    return nullptr;
  }
  temporary = path;
  return file;
}

bool rename_temporary(const std::string& target, std::string& failure) {
  Locked locked;
  if (!MoveFileExW(temporary.c_str(), path_of(target).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    failure = system_text(GetLastError());
    return false;
  }
  temporary.clear();
  return true;
}

bool remove_temporary(std::string& failure) {
  Locked locked;
  const bool removed = DeleteFileW(temporary.c_str());
  if (!removed) failure = system_text(GetLastError());
  temporary.clear();
  return removed;
}

}  // namespace ucntools
