// Keeping this process, and so the processes it starts, on processors 0 and 1: a machine of two
// processors for the cases that run "on two processors". Used from the benchmark's one thread.
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>

#include <optional>

namespace bench {

// Pins this process to processors 0 and 1 while it lives, then gives back the processors it had.
class PinnedToTwo {
 public:
  PinnedToTwo();
  ~PinnedToTwo();
  PinnedToTwo(const PinnedToTwo&) = delete;
  PinnedToTwo& operator=(const PinnedToTwo&) = delete;
  bool pinned() const { return pinned_; }

 private:
  cpu_set_t before_;
  bool pinned_ = false;
};

// Pins this process to processors 0 and 1 for as long as `pin` lives; a benchmark that cannot be
// pinned is skipped with an error, and false returned.
bool pin_to_two(std::optional<PinnedToTwo>& pin, benchmark::State& state);

}  // namespace bench
