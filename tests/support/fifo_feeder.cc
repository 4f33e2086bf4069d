#include "support/fifo_feeder.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace finalcon::testing {

FifoFeeder::FifoFeeder(const std::string& fifo, const std::string& bytes)
    : fifo_(fifo), thread_([this, bytes] {
        // The program may stop reading before all is written: the write then fails instead of
        // ending the test. Only this thread blocks the signal, so the program under test starts
        // with the disposition a shell gives it.
        sigset_t broken_pipe;
        sigemptyset(&broken_pipe);
        sigaddset(&broken_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);
        int fd = open(fifo_.c_str(), O_WRONLY);
        for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
          ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
          if (n <= 0) break;  // the program stopped reading
          done += static_cast<std::size_t>(n);
        }
        if (fd >= 0) close(fd);
        finished_ = true;
      }) {}

FifoFeeder::~FifoFeeder() {
  int fd = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
  char sink[65536];
  while (!finished_) {
    if (fd >= 0 && read(fd, sink, sizeof sink) > 0) continue;
    usleep(1000);
  }
  thread_.join();
  if (fd >= 0) close(fd);
}

}  // namespace finalcon::testing
