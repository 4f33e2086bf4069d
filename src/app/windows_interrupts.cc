// Interrupts are the console's control events: Ctrl-C, Ctrl-Break, the console window closing,
// the user logging off and the system shutting down.

#include <windows.h>

#include <atomic>

#include "app/interrupts.h"

namespace finalcon {
namespace {

// How a console process ends on Ctrl-C when it has no handler of its own.
constexpr UINT kControlCExit = 0xC000013A;  // STATUS_CONTROL_C_EXIT

// The held event plus one, 0 while none is.
std::atomic<DWORD> held_event{0};

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI on_console_event(DWORD event) {
  DWORD none = 0;
  // A second event goes on to the default handler, which ends the process at once.
  if (!held_event.compare_exchange_strong(none, event + 1)) return FALSE;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // The system ends the process once the handler of a closing console or an ending session
  // returns, or after its time limit: wait here for end_as_held(), which ends it first.
  Sleep(INFINITE);
  return FALSE;
}

class WindowsInterrupts final : public Interrupts {
 public:
  void hold() override { SetConsoleCtrlHandler(on_console_event, TRUE); }

  void end_as_held() override {
    if (held_event.load() != 0) ExitProcess(kControlCExit);
  }
};

}  // namespace

Interrupts& process_interrupts() {
  static WindowsInterrupts interrupts;
  return interrupts;
}

}  // namespace finalcon
