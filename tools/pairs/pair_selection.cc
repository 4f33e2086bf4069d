#include "pairs/pair_selection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "format/layer_header.h"
#include "frame/command_line.h"

namespace ucntools {

using finalcon::LayerHeader;
using finalcon::saved_time;

bool PairSelection::keeps(const PairAt& pair) const {
  if (!finalcon::is_classic(pair.layout)) {
    const finalcon::StreamHeader h = pair.stream();
    return std::ranges::any_of(times,
                               [&](const SelectedTime& t) { return total_time(h) == t.wide; }) ||
           std::ranges::any_of(steps, [&](const auto& step) {
             return h.kstp == step.first && h.kper == step.second;
           });
  }
  const LayerHeader h = pair.classic();
  return std::ranges::any_of(times,
                             [&](const SelectedTime& t) { return saved_time(h) == t.single; }) ||
         std::ranges::any_of(steps,
                             [&](const auto& step) {
                               return time_step(h) == step.first && stress_period(h) == step.second;
                             }) ||
         std::ranges::any_of(transport_steps,
                             [&](std::int32_t n) { return transport_step(h) == n; });
}

namespace {

// Whether a decimal number (no sign) that from_chars finds beyond a 32-bit real's range lies
// below the smallest one rather than above the largest: the power of ten of its first non-zero
// digit, with the exponent applied, is negative. Such a number rounds to zero.
bool below_the_smallest_real(std::string_view number) {
  const std::size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  std::int64_t exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = digits.starts_with('-');
    if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
    // A real's range spans fewer than a thousand powers of ten: more digits add nothing.
    for (const char c : digits)
      exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
    if (negative) exponent = -exponent;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos) return true;
  const std::int64_t power = first < point ? static_cast<std::int64_t>(point - first) - 1
                                           : -static_cast<std::int64_t>(first - point);
  return power + exponent < 0;
}

}  // namespace

SelectedTime parse_time(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view number = negative || text.starts_with('+') ? text.substr(1) : text;
  float time = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), time,
                                      std::chars_format::general);
  const bool whole = !number.empty() && number[0] != '-' && number[0] != '+' &&
                     end == number.data() + number.size();
  // A number too small for a real is in range: it rounds to 0 or -0.
  if (whole && error == std::errc::result_out_of_range && below_the_smallest_real(number)) {
    time = 0;
    error = std::errc{};
  }
  if (!whole || error != std::errc{} || !std::isfinite(time)) {
    throw ToolError("--time must be a decimal number within the range of a 32-bit real, not '" +
                    std::string(text) + "'");
  }
  // The same number as a 64-bit real; one too small for it is 0 too.
  double wide = 0;
  const auto [wide_end, wide_error] = std::from_chars(number.data(), number.data() + number.size(),
                                                      wide, std::chars_format::general);
  if (wide_error != std::errc{} || wide_end != number.data() + number.size()) wide = 0;
  return negative ? SelectedTime{-time, -wide} : SelectedTime{time, wide};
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
  return {integer(text.substr(0, comma), "KSTP"), integer(text.substr(comma + 1), "KPER")};
}

std::int32_t parse_transport_step(std::string_view text) {
  return static_cast<std::int32_t>(parse_integer(text, "--ntrans", INT32_MIN, INT32_MAX));
}

}  // namespace ucntools
