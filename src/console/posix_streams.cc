// Standard streams over the POSIX descriptors 0, 1 and 2.

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "console/streams.h"

namespace finalcon {
namespace {

class PosixStreams final : public Streams {
 public:
  PosixStreams() {
    // A closed pipe on standard output must show as a failed write, not kill the process.
    signal(SIGPIPE, SIG_IGN);
  }

  bool is_console(Stream stream) override { return isatty(static_cast<int>(stream)) == 1; }

  PlatformResult read_input(char* data, std::size_t size) override {
    for (;;) {
      ssize_t n = read(0, data, size);
      if (n >= 0) return {n, 0};
      if (errno == EINTR) continue;
      if (errno == EBADF) return {0, 0};  // no standard input at all: an empty input
      return {0, errno};
    }
  }

  // A closed descriptor 0 reads as the end, which is there at once (POLLNVAL).
  bool input_ready() override {
    pollfd input = {0, POLLIN, 0};
    int ready = 0;
    do {
      ready = poll(&input, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
  }

  // Writes all bytes; a part accepted is followed by an offer of the rest, so only a call that
  // moves nothing (or fails) ends the write short.
  PlatformResult write(Stream stream, const char* data, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::write(static_cast<int>(stream), data + done, size - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return {static_cast<std::int64_t>(done), n < 0 ? errno : EIO};
      }
    }
    return {static_cast<std::int64_t>(done), 0};
  }

  std::string error_text(int error) override { return strerror(error); }
};

}  // namespace

Streams& process_streams() {
  static PosixStreams streams;
  return streams;
}

const std::string_view kTextLineEnd = "\n";

}  // namespace finalcon
