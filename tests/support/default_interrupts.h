// The program's interrupts on POSIX, SIGINT, SIGTERM and SIGHUP, and a child process's start with
// them at their default action and not blocked, whatever the test itself inherited (a background
// job ignores SIGINT).
#pragma once

#include <signal.h>

namespace finalcon::testing {

inline constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

inline void default_interrupts() {
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (int s : kInterrupts) {
    signal(s, SIG_DFL);
    sigaddset(&interrupts, s);
  }
  sigprocmask(SIG_UNBLOCK, &interrupts, nullptr);
}

}  // namespace finalcon::testing
