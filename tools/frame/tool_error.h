// The one failure type of the tools: its text is the whole message for the user (after the tool's
// name), naming the file it concerns.
#pragma once

#include <stdexcept>

namespace ucntools {

struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace ucntools
