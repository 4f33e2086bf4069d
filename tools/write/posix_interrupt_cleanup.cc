// The temporary file and the interrupts on POSIX: the signals are blocked while the file is made,
// renamed or removed, and their handler removes the file that is noted and ends the process by
// the signal.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "write/interrupt_cleanup.h"

namespace ucntools {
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

// Holds the interrupts back for its lifetime: one that arrives meanwhile is handled after.
class HeldInterrupts {
 public:
  HeldInterrupts() {
    const sigset_t set = interrupt_set();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~HeldInterrupts() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldInterrupts(const HeldInterrupts&) = delete;
  HeldInterrupts& operator=(const HeldInterrupts&) = delete;

 private:
  sigset_t before_;
};

void forget() {
  temporary.store(nullptr);
  temporary_name.clear();
}

// Only async-signal-safe calls. The signal is blocked while its handler runs: raised again with
// its default action, it ends the process as soon as the handler returns.
extern "C" void on_interrupt(int signal_number) {
  if (const char* name = temporary.load()) unlink(name);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void prepare_interrupt_cleanup() {
  signal(SIGXFSZ, SIG_IGN);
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

std::FILE* create_temporary(const std::string& name, bool& name_taken, std::string& failure) {
  HeldInterrupts held;
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    if (fd >= 0) {
      close(fd);
      unlink(name.c_str());
    }
    name_taken = error == EEXIST;
    failure = std::strerror(error);
    return nullptr;
  }
  temporary_name = name;
  temporary.store(temporary_name.c_str());
  return file;
}

bool rename_temporary(const std::string& target, std::string& failure) {
  HeldInterrupts held;
  if (std::rename(temporary_name.c_str(), target.c_str()) != 0) {
    failure = std::strerror(errno);
    return false;
  }
  forget();
  return true;
}

bool remove_temporary(std::string& failure) {
  HeldInterrupts held;
  const bool removed = unlink(temporary_name.c_str()) == 0;
  if (!removed) failure = std::strerror(errno);
  forget();
  return removed;
}

}  // namespace ucntools
