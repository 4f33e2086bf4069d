/*
 * Sets the processor mask of this process for the life of an object; children started meanwhile
 * inherit it.
 */
#include "pinning.h"

namespace bench {

PinnedToTwo::PinnedToTwo() {
  // On failure pinned_ stays false, so the destructor does not restore a mask that was never read.
  if (sched_getaffinity(0, sizeof before_, &before_) != 0) return;
  cpu_set_t two;
  CPU_ZERO(&two);
  CPU_SET(0, &two);
  CPU_SET(1, &two);
  pinned_ = sched_setaffinity(0, sizeof two, &two) == 0;
}

PinnedToTwo::~PinnedToTwo() {
  if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
}

bool pin_to_two(std::optional<PinnedToTwo>& pin, benchmark::State& state) {
  pin.emplace();
  if (pin->pinned()) return true;
  state.SkipWithError("cannot keep the runs on processors 0 and 1");
  return false;
}

}  // namespace bench
