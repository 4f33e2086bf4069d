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

}  // namespace finalcon
