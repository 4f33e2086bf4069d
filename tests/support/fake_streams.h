// In-memory standard streams for unit tests: input from a string, output collected per stream.
#pragma once

#include <string>

#include "console/streams.h"

namespace finalcon::testing {

class FakeStreams : public Streams {
 public:
  std::string input;               // what standard input holds
  std::size_t input_chunk = 4096;  // bytes one read delivers at most
  bool console[3] = {false, false, false};
  int input_error = 0;  // a read fails with this error number once the input is used
  // The bytes of `input` that have arrived when the program starts; the rest arrives when a read
  // waits for it. With `input_ends` false the writer keeps the pipe open after `input`: a read
  // past it would wait for ever, and fails the test instead.
  std::size_t arrived = std::string::npos;
  bool input_ends = true;
  int reads_that_waited = 0;
  int output_error = 0;    // every write to standard output fails with this number
  std::string written[3];  // what each stream received
  int console_checks[3] = {0, 0, 0};

  bool is_console(Stream stream) override;
  PlatformResult read_input(char* data, std::size_t size) override;
  bool input_ready() override;
  PlatformResult write(Stream stream, const char* data, std::size_t size) override;
  std::string error_text(int error) override;

  const std::string& output() const { return written[1]; }
  const std::string& error() const { return written[2]; }

 private:
  std::size_t read_position_ = 0;
};

// Called when a read would wait for input that never comes: the test framework's failure in the
// tests (fake_streams_failure.cc), an abort in the fuzz targets, which never keep a pipe open.
void fail_endless_wait();

}  // namespace finalcon::testing
