// Interrupts are the console's control events: Ctrl-C, Ctrl-Break, the console window closing,
// the user logging off and the system shutting down. The handler runs on a thread of its own that
// the system starts for each event, from an output's open on (files/temporary_guard.h: its tried
// creation too is whole); it takes a lock that the main thread holds while a temporary file
// changes, removes every temporary file that exists (each opened shared for deletion, it goes
// when the process ends and its handle closes) and lets the default handler end the process (exit
// status 0xC000013A for Ctrl-C).

#include <windows.h>

#include <map>
#include <string>

#include "app/interrupts.h"
#include "files/windows_path.h"

namespace finalcon {
namespace {

CRITICAL_SECTION lock;
// The temporary files that exist, one for each unit that has one; used under the lock.
std::map<const Unit*, std::wstring> temporaries;

BOOL WINAPI on_console_event(DWORD) {
  // The lock stays taken: the process ends, and nothing may rename a file after this.
  EnterCriticalSection(&lock);
  for (const auto& [owner, name] : temporaries) DeleteFileW(name.c_str());
  return FALSE;
}

class WindowsInterrupts final : public Interrupts {
 public:
  WindowsInterrupts() { InitializeCriticalSection(&lock); }

  void whole(const Unit& owner, const std::function<std::string()>& change) override {
    if (!handled_) {
      handled_ = true;
      SetConsoleCtrlHandler(on_console_event, TRUE);
    }
    EnterCriticalSection(&lock);
    try {
      const std::string name = change();
      if (name.empty()) {
        temporaries.erase(&owner);
      } else {
        temporaries[&owner] = wide_path(name);
      }
    } catch (...) {
      LeaveCriticalSection(&lock);
      throw;
    }
    LeaveCriticalSection(&lock);
  }

 private:
  bool handled_ = false;
};

}  // namespace

Interrupts& process_interrupts() {
  static WindowsInterrupts interrupts;
  return interrupts;
}

}  // namespace finalcon
