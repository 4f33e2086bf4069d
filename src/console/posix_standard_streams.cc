// Standard descriptors 0, 1 and 2 held open with the null device.

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "console/standard_streams.h"

namespace finalcon {
namespace {

bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// An open takes the lowest free descriptor: with every descriptor below `fd` open, that is `fd`.
void fill(int fd) {
  int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  // Without a null device the descriptor is still taken, by the root directory, on which reads
  // and writes fail: a message is then lost with a report, but it never lands in a file.
  if (opened < 0) opened = open("/", O_RDONLY | O_DIRECTORY);
  if (opened >= 0 && opened != fd) {
    dup2(opened, fd);
    close(opened);
  }
}

}  // namespace

void hold_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (!is_open(fd)) fill(fd);
  }
}

}  // namespace finalcon
