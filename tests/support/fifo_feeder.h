// A writer of a FIFO (POSIX) for a test that gives the real program its input through one: it
// writes the bytes once a reader opens the FIFO, for as long as the reader reads, on a thread of
// its own.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace finalcon::testing {

class FifoFeeder {
 public:
  // Starts writing `bytes` into the FIFO `fifo` (made by the test) once a reader opens it.
  FifoFeeder(const std::string& fifo, const std::string& bytes);
  // Once the program has ended: takes what it left unread (and opens the FIFO if it never did),
  // so that the writer always finishes.
  ~FifoFeeder();
  FifoFeeder(const FifoFeeder&) = delete;
  FifoFeeder& operator=(const FifoFeeder&) = delete;

 private:
  std::string fifo_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace finalcon::testing
