/*
 * Serves reads from a string of which only the first `arrived` bytes are there at the start, and
 * collects writes per stream, with errors injected on request.
 */
#include "support/fake_streams.h"

#include <string.h>

#include <algorithm>

namespace finalcon::testing {

bool FakeStreams::is_console(Stream stream) {
  ++console_checks[static_cast<int>(stream)];
  return console[static_cast<int>(stream)];
}

bool FakeStreams::input_ready() {
  const std::size_t here = std::min(arrived, input.size());
  // With all input arrived and read, its end can be reported without waiting, unless the writer
  // keeps the pipe open.
  return read_position_ < here || (here == input.size() && input_ends);
}

PlatformResult FakeStreams::read_input(char* data, std::size_t size) {
  if (!input_ready()) {
    ++reads_that_waited;
    if (read_position_ == input.size()) {
      fail_endless_wait();
      return {0, 0};
    }
    // The wait brings all the rest: with input "abc", `arrived` 1 and one byte read, this read can
    // deliver "bc".
    arrived = input.size();
  }
  // A read returns what has arrived.
  std::size_t left = std::min(arrived, input.size()) - read_position_;
  if (left == 0 && input_error != 0) return {0, input_error};
  std::size_t n = std::min({size, left, input_chunk});
  input.copy(data, n, read_position_);
  read_position_ += n;
  return {static_cast<std::int64_t>(n), 0};
}

PlatformResult FakeStreams::write(Stream stream, const char* data, std::size_t size) {
  if (stream == Stream::kOutput && output_error != 0) return {0, output_error};
  written[static_cast<int>(stream)].append(data, size);
  return {static_cast<std::int64_t>(size), 0};
}

std::string FakeStreams::error_text(int error) { return strerror(error); }

}  // namespace finalcon::testing
