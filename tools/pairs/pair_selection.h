// The pairs that ucnconvert keeps by their header: by time (the classic header's real, a double
// stream's TOTIM), by the model's step numbering (KSTP and KPER: the classic header's second and
// third integers, a double stream's first and second) and by the transport step (NTRANS, the
// classic header's first integer; a double stream's header has none). A pair is kept when any of
// the selections given keeps it.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "read/pair_reader.h"

namespace ucntools {

// A time of --time as either layout's header holds it: the nearest 32-bit real (classic) and
// the nearest 64-bit real (double stream) to the decimal number given.
struct SelectedTime {
  float single = 0;
  double wide = 0;
};

struct PairSelection {
  std::vector<SelectedTime> times;
  std::vector<std::pair<std::int32_t, std::int32_t>> steps;  // KSTP, KPER
  std::vector<std::int32_t> transport_steps;                 // NTRANS

  bool empty() const { return times.empty() && steps.empty() && transport_steps.empty(); }
  // Times compare as numbers, so 0 and -0 are one time and no time is a NaN; two different
  // reals never compare equal, so an equal time is the same bits.
  bool keeps(const PairAt& pair) const;
};

// The values of --time (a decimal number with an optional sign, rounded to the nearest 32-bit
// and 64-bit reals: one too small for a real is 0 or -0, one beyond the largest 32-bit real is
// refused), --step (KSTP,KPER) and --ntrans (an integer); a wrong one throws a ToolError.
SelectedTime parse_time(std::string_view text);
std::pair<std::int32_t, std::int32_t> parse_step(std::string_view text);
std::int32_t parse_transport_step(std::string_view text);

}  // namespace ucntools
