// The processors of the process's affinity mask (in its processor group).

#include <windows.h>

#include <bit>

#include "scan/processors.h"

namespace finalcon {

int usable_processors() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) return 1;
  const int count = std::popcount(static_cast<unsigned long long>(process_mask));
  return count > 0 ? count : 1;
}

}  // namespace finalcon
