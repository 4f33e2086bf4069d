// The three standard streams with the console test made once per stream, at its first use.
#pragma once

#include <optional>

#include "console/streams.h"

namespace finalcon {

class Console {
 public:
  explicit Console(Streams& streams) : streams_(streams) {}

  Streams& streams() { return streams_; }

  bool is_console(Stream stream) {
    std::optional<bool>& known = console_[static_cast<int>(stream)];
    if (!known) known = streams_.is_console(stream);
    return *known;
  }

 private:
  Streams& streams_;
  std::optional<bool> console_[3];
};

// The message line of a failed console transfer: which call failed, the platform's text, its
// error number and the unit, e.g. "An I/O error was detected in write (broken pipe, errno=32,
// unit= 6)."
std::string console_io_failure_line(const char* operation, const std::string& platform_text,
                                    int error, int unit_number);

}  // namespace finalcon
