// The POSIX disk's views of files: mmap with a SIGBUS handler that turns a lost page into zeros.
#pragma once

#include <cstdint>
#include <memory>

#include "files/disk.h"

namespace finalcon {

// A view of the first `length` bytes of the open file `fd`, or null when it cannot be mapped or
// another view exists.
std::unique_ptr<MappedView> map_posix_view(int fd, std::int64_t length);

}  // namespace finalcon
