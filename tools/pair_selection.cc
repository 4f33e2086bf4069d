/*
 * Decides by its header whether a pair is selected, and parses the option values that name times,
 * steps and transport steps. A match with one entry of one list is enough, so a selection with
 * three empty lists keeps no pair.
 */
#include "pair_selection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "command_line.h"
#include "format/layer_header.h"

namespace ucntools {

using finalcon::LayerHeader;
using finalcon::saved_time;

bool PairSelection::keeps(const LayerHeader& h) const {
  // The comparison is exact: the time typed must round to the very 32-bit real that the header
  // holds.
  return std::ranges::any_of(times, [&](float t) { return saved_time(h) == t; }) ||
         std::ranges::any_of(steps,
                             [&](const auto& step) {
                               return time_step(h) == step.first && stress_period(h) == step.second;
                             }) ||
         std::ranges::any_of(transport_steps,
                             [&](std::int32_t n) { return transport_step(h) == n; });
}

float parse_time(std::string_view text) {
  // from_chars accepts a minus sign but no plus, so "+1.5" is read from its "1".
  const std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
  float time = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time,
                                            std::chars_format::general);
  // The end test refuses trailing text such as "1.5x"; from_chars itself reads "inf" and "nan",
  // which isfinite then refuses.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
      !std::isfinite(time)) {
    throw ToolError("--time must be a decimal number within the range of a 32-bit real, not '" +
                    std::string(text) + "'");
  }
  return time;
}

std::pair<std::int32_t, std::int32_t> parse_step(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    throw ToolError("--step must be KSTP,KPER (two integers and a comma), not '" +
                    std::string(text) + "'");
  }
  auto integer = [](std::string_view part, const char* what) {
    return static_cast<std::int32_t>(parse_integer(part, what, INT32_MIN, INT32_MAX));
  };
  // Only the first comma divides the text: "1,2,3" leaves "2,3" for KPER, which parse_integer
  // refuses.
  return {integer(text.substr(0, comma), "KSTP"), integer(text.substr(comma + 1), "KPER")};
}

std::int32_t parse_transport_step(std::string_view text) {
  return static_cast<std::int32_t>(parse_integer(text, "--ntrans", INT32_MIN, INT32_MAX));
}

}  // namespace ucntools
