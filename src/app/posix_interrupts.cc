// Interrupts are the signals SIGINT, SIGTERM and SIGHUP. They are blocked while the temporary file
// changes; their handler removes the file that exists and ends the process by the signal.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "app/interrupts.h"

namespace finalcon {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file's name while it exists; changed only while the interrupts are blocked.
std::string temporary_name;
std::atomic<const char*> temporary{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free,
              "the handler may only use lock-free atomics");

sigset_t interrupt_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kInterrupts) sigaddset(&set, signal_number);
  return set;
}

// Only async-signal-safe calls. The signal is blocked while its handler runs: raised again with
// its default action, it ends the process once it is unblocked.
extern "C" void on_interrupt(int signal_number) {
  if (const char* name = temporary.load()) unlink(name);
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
}

class PosixInterrupts final : public Interrupts {
 public:
  void whole(const std::function<std::string()>& change) override {
    if (!handled_) handle();
    const sigset_t set = interrupt_set();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &set, &before);
    try {
      note(change());
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      throw;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

 private:
  void handle() {
    handled_ = true;
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    action.sa_flags = SA_RESTART;
    action.sa_mask = interrupt_set();
    for (int signal_number : kInterrupts) {
      struct sigaction before;
      // An interrupt ignored from the start (nohup, a background job) stays ignored.
      if (sigaction(signal_number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
      sigaction(signal_number, &action, nullptr);
    }
  }

  static void note(const std::string& name) {
    temporary.store(nullptr);
    temporary_name = name;
    if (!temporary_name.empty()) temporary.store(temporary_name.c_str());
  }

  bool handled_ = false;
};

}  // namespace

Interrupts& process_interrupts() {
  static PosixInterrupts interrupts;
  return interrupts;
}

}  // namespace finalcon
