// A new thread starts with the signal mask of the thread that starts it: every signal is blocked
// for the moment of the start but those that a fault raises in the thread that has it.

#include <signal.h>

#include "scan/helper_threads.h"

namespace finalcon {

std::thread start_helper_thread(std::function<void()> work) {
  sigset_t held;
  sigfillset(&held);
  for (int fault : {SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&held, fault);
  }
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &held, &before);
  try {
    std::thread helper(std::move(work));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return helper;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}

}  // namespace finalcon
