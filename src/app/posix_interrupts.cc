// Interrupts are the signals SIGINT, SIGTERM and SIGHUP.

#include <signal.h>

#include <atomic>

#include "app/interrupts.h"

namespace finalcon {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The held signal, 0 while none is. Set by the handler on whichever thread the signal reaches.
std::atomic<int> held_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only use lock-free atomics");

// Ends the process by `signal_number`'s default action. Only async-signal-safe calls.
void end_by(int signal_number) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  // Inside a handler the signal is blocked: raised, it waits until unblocked, and then it ends
  // the process.
  raise(signal_number);
  pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
}

extern "C" void on_interrupt(int signal_number) {
  int none = 0;
  if (!held_signal.compare_exchange_strong(none, signal_number)) end_by(signal_number);
}

class PosixInterrupts final : public Interrupts {
 public:
  void hold() override {
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kInterrupts) sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : kInterrupts) {
      struct sigaction before;
      if (sigaction(signal_number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
      sigaction(signal_number, &action, nullptr);
    }
  }

  void end_as_held() override {
    if (const int signal_number = held_signal.load()) end_by(signal_number);
  }
};

}  // namespace

Interrupts& process_interrupts() {
  static PosixInterrupts interrupts;
  return interrupts;
}

}  // namespace finalcon
