// A classic single-precision file's pair in the double stream's terms, for a restart file of the
// double-precision (newer generation) form written from a classic file.
//
// A value is widened from its 32-bit real to the 64-bit real of the same number, exactly: every
// finite value, each zero with its sign and each infinity. A NaN stays a NaN of the same sign
// whose payload is the 32-bit payload in the top bits of the 64-bit one, with the quiet bit set,
// as the processors' conversion gives it: a quiet NaN keeps every bit of its payload and a
// signalling one comes out quiet. This is done on the bits, so that no platform's conversion and
// no floating-point exception is involved.
//
// The header: KSTP and KPER are the classic header's time step and stress period (its second
// and third integers), PERTIM and TOTIM both its time widened, TEXT its label; the shape is the
// caller's.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "format/layer_header.h"
#include "format/stream_header.h"

namespace finalcon {

inline std::uint64_t widened_bits(std::uint32_t bits) {
  constexpr std::uint32_t kExponent = 0x7f800000u;
  constexpr std::uint32_t kFraction = 0x007fffffu;
  if ((bits & kExponent) == kExponent && (bits & kFraction) != 0) {
    const std::uint64_t sign = static_cast<std::uint64_t>(bits >> 31) << 63;
    const std::uint64_t payload = static_cast<std::uint64_t>(bits & kFraction) << 29;
    return sign | 0x7ff0000000000000u | 0x0008000000000000u | payload;
  }
  return std::bit_cast<std::uint64_t>(static_cast<double>(std::bit_cast<float>(bits)));
}

// The header of the double stream that a classic header `classic` stands for, of shape 0, 0, 0.
inline StreamHeader stream_header_for(const LayerHeader& classic) {
  StreamHeader header;
  header.kstp = time_step(classic);
  header.kper = stress_period(classic);
  const std::uint64_t time = widened_bits(classic.header_real);
  store_real64_bits(time, header.pertim);
  store_real64_bits(time, header.totim);
  static_assert(sizeof header.text == sizeof classic.header_label);
  std::memcpy(header.text, classic.header_label, sizeof header.text);
  return header;
}

// Widens `count` values of 32 bits at `from` into 64-bit values at `to`.
inline void widen_values(const void* from, void* to, std::size_t count) {
  const auto* in = static_cast<const unsigned char*>(from);
  auto* out = static_cast<unsigned char*>(to);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, in + 4 * i, 4);
    const std::uint64_t wide = widened_bits(bits);
    std::memcpy(out + 8 * i, &wide, 8);
  }
}

}  // namespace finalcon
