// Interrupts are the signals SIGINT, SIGTERM and SIGHUP. They are blocked while a temporary file
// changes; their handler removes every temporary file that exists and ends the process by the
// signal.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/interrupts.h"

namespace finalcon {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

using Slot = std::atomic<const char*>;
static_assert(Slot::is_always_lock_free && std::atomic<Slot*>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "the handler may only use lock-free atomics");

// What the handler reads: the first `slot_count` slots of `slots`, each the name of a temporary
// file that exists or null. Changed only while the interrupts are blocked; a larger array is
// published before the count that needs it, so a count read first never exceeds the array read
// after it.
std::atomic<Slot*> slots{nullptr};
std::atomic<std::size_t> slot_count{0};

// The units' slots, kept by the thread that owns the units. An array once published and a name
// once noted stay for the process's life: a handler that an interrupt started on a thread that
// does not block it never reads freed memory.
class TemporaryTable {
 public:
  // `name` (empty for none) is the temporary file of `owner` from now on.
  void note(const Unit* owner, const std::string& name) {
    auto found = slot_of_.find(owner);
    if (found == slot_of_.end()) {
      if (name.empty()) return;
      found = slot_of_.emplace(owner, free_slot()).first;
    }
    Slot& slot = arrays_.back()[found->second];
    if (name.empty()) {
      slot.store(nullptr);
      free_.push_back(found->second);
      slot_of_.erase(found);
    } else {
      slot.store(names_.emplace_back(name).c_str());
    }
  }

 private:
  std::size_t free_slot() {
    if (!free_.empty()) {
      const std::size_t index = free_.back();
      free_.pop_back();
      return index;
    }
    const std::size_t index = slot_count.load();
    if (index == capacity_) {
      const std::size_t grown = capacity_ == 0 ? 16 : 2 * capacity_;
      auto array = std::make_unique<Slot[]>(grown);  // null slots
      const Slot* const in_use = slots.load();
      for (std::size_t i = 0; i < index; ++i) array[i].store(in_use[i].load());
      arrays_.push_back(std::move(array));
      slots.store(arrays_.back().get());
      capacity_ = grown;
    }
    slot_count.store(index + 1);
    return index;
  }

  std::unordered_map<const Unit*, std::size_t> slot_of_;
  std::vector<std::size_t> free_;                // slots of units whose file went
  std::vector<std::unique_ptr<Slot[]>> arrays_;  // the last is the one in use
  std::size_t capacity_ = 0;
  std::deque<std::string> names_;  // a deque's elements stay where they are as it grows
};

sigset_t interrupt_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kInterrupts) sigaddset(&set, signal_number);
  return set;
}

// Only async-signal-safe calls. The signal is blocked while its handler runs: raised again with
// its default action, it ends the process once it is unblocked.
extern "C" void on_interrupt(int signal_number) {
  const std::size_t count = slot_count.load();
  const Slot* const table = slots.load();
  for (std::size_t i = 0; i < count; ++i) {
    if (const char* name = table[i].load()) unlink(name);
  }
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
  void whole(const Unit& owner, const std::function<std::string()>& change) override {
    const sigset_t set = interrupt_set();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &set, &before);
    try {
      const std::string name = change();
      // The handler from the first temporary file on: before it, an interrupt held over a change
      // (a missing output's tried creation) takes its default action after it.
      if (!handled_ && !name.empty()) handle();
      table_.note(&owner, name);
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

  bool handled_ = false;
  TemporaryTable table_;
};

}  // namespace

Interrupts& process_interrupts() {
  static PosixInterrupts interrupts;
  return interrupts;
}

}  // namespace finalcon
