// A small builder of concentration file bytes for test fixtures, in either style.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace finalcon::testing {

inline std::string int32_bytes(std::int32_t v) {
  std::string b(4, '\0');
  std::memcpy(b.data(), &v, 4);
  return b;
}

inline std::string uint32_bytes(std::uint32_t v) {
  std::string b(4, '\0');
  std::memcpy(b.data(), &v, 4);
  return b;
}

struct HeaderFields {
  std::int32_t int1 = 1, int2 = 2, int3 = 3;
  std::uint32_t real_bits = 0x3f800000;    // 1.0
  std::string label = "CONCENTRATION   ";  // 16 bytes
  std::int32_t columns = 3, rows = 2, layer = 1;
};

// The 44 payload bytes of a layer header.
inline std::string header_payload(const HeaderFields& h) {
  std::string label = h.label;
  label.resize(16, ' ');
  return int32_bytes(h.int1) + int32_bytes(h.int2) + int32_bytes(h.int3) +
         uint32_bytes(h.real_bits) + label + int32_bytes(h.columns) + int32_bytes(h.rows) +
         int32_bytes(h.layer);
}

// Payload of `count` values whose bit patterns are seed, seed+1, ...
inline std::string values_payload(std::size_t count, std::uint32_t seed) {
  std::string b;
  for (std::size_t i = 0; i < count; ++i) b += uint32_bytes(seed + static_cast<std::uint32_t>(i));
  return b;
}

// One record-framed record around `payload`, with `length` in both fields (the payload size unless
// given).
inline std::string framed(const std::string& payload, std::int64_t length = -1) {
  std::int32_t n =
      length < 0 ? static_cast<std::int32_t>(payload.size()) : static_cast<std::int32_t>(length);
  return int32_bytes(n) + payload + int32_bytes(n);
}

// A file of header and values pairs in a style: 1 record-framed, 2 raw.
inline std::string pair(int style, const HeaderFields& h, std::uint32_t seed) {
  std::string header = header_payload(h);
  std::string values = values_payload(
      static_cast<std::size_t>(h.columns > 0 && h.rows > 0 ? h.columns * h.rows : 0), seed);
  return style == 1 ? framed(header) + framed(values) : header + values;
}

}  // namespace finalcon::testing
