// The result of one platform call, as both platform seams return it (console/streams.h,
// files/disk.h): the call's `value` (a byte count, a handle, a length or an offset), or `error`,
// the platform's error code, when the call failed (0 when it did not). Which numbering a code
// belongs to is the seam's to say; the failure line that shows it is built in messages.h.
#pragma once

#include <cstdint>

namespace finalcon {

struct PlatformResult {
  std::int64_t value = 0;
  int error = 0;
};

}  // namespace finalcon
