// The processors of the process's affinity mask.

#include <errno.h>
#include <sched.h>

#include <cstddef>

#include "scan/processors.h"

namespace finalcon {
namespace {

// The largest mask asked for: far beyond any machine's processor count.
constexpr int kMostProcessors = 1 << 16;

}  // namespace

int usable_processors() {
  // A machine with more processors than a cpu_set_t holds needs a larger mask.
  for (int processors = CPU_SETSIZE; processors <= kMostProcessors; processors *= 2) {
    cpu_set_t* mask = CPU_ALLOC(processors);
    if (mask == nullptr) return 1;
    const std::size_t bytes = CPU_ALLOC_SIZE(processors);
    const bool known = sched_getaffinity(0, bytes, mask) == 0;
    const int error = errno;
    const int count = known ? CPU_COUNT_S(bytes, mask) : 0;
    CPU_FREE(mask);
    if (known) return count > 0 ? count : 1;
    if (error != EINVAL) break;
  }
  return 1;
}

}  // namespace finalcon
