// The pairs that ucnconvert keeps by their header: by time (the header's real), by the model's
// step numbering (KSTP and KPER, the second and third header integers) and by the transport step
// (NTRANS, the first integer). A pair is kept when any of the selections given keeps it.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "format/layer_header.h"

namespace ucntools {

struct PairSelection {
  std::vector<float> times;
  std::vector<std::pair<std::int32_t, std::int32_t>> steps;  // KSTP, KPER
  std::vector<std::int32_t> transport_steps;                 // NTRANS

  bool empty() const { return times.empty() && steps.empty() && transport_steps.empty(); }
  // Times compare as numbers, so 0 and -0 are one time and no time is a NaN; two different
  // reals never compare equal, so an equal time is the same bits.
  bool keeps(const finalcon::LayerHeader& header) const;
};

// The values of --time (a decimal number with an optional sign, rounded to the nearest 32-bit
// real: one too small for a real is 0 or -0, one beyond the largest is refused), --step
// (KSTP,KPER) and --ntrans (an integer); a wrong one throws a ToolError.
float parse_time(std::string_view text);
std::pair<std::int32_t, std::int32_t> parse_step(std::string_view text);
std::int32_t parse_transport_step(std::string_view text);

}  // namespace ucntools
