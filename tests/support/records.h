// The one builder of concentration file bytes for test fixtures, in either style, and the reading
// of the 32-bit words that tests check outputs by. The layout comes from src/format: the header's
// fields go to their offsets there, the framing is that of the style.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/pair_geometry.h"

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

// The signed 32-bit word at `at` of a file's bytes (a length field, a header integer).
inline std::int32_t int32_at(const std::string& bytes, std::size_t at) {
  const std::string word = bytes.substr(at, 4);
  if (word.size() < 4) throw std::out_of_range("no 32-bit word at " + std::to_string(at));
  return length_field_value(word.data());
}
// The 32-bit real at `at`.
inline float real_at(const std::string& bytes, std::size_t at) {
  return std::bit_cast<float>(int32_at(bytes, at));
}

struct HeaderFields {
  std::int32_t int1 = 1, int2 = 2, int3 = 3;
  std::uint32_t real_bits = 0x3f800000;    // 1.0
  std::string label = "CONCENTRATION   ";  // 16 bytes
  std::int32_t columns = 3, rows = 2, layer = 1;
};

// The header of `layer` as saved at a numbered time: the time shows in every carried field.
inline HeaderFields saved_header(std::int32_t layer, std::int32_t time, std::int32_t columns,
                                 std::int32_t rows) {
  HeaderFields h;
  h.int1 = time;
  h.int2 = 100 + time;
  h.int3 = 200 + time;
  h.real_bits = 0x40000000u + static_cast<std::uint32_t>(time);
  h.label = "TIME " + std::to_string(time);
  h.columns = columns;
  h.rows = rows;
  h.layer = layer;
  return h;
}

// The header that a scan which read no header leaves: every field zero but the layer index.
inline HeaderFields zero_header(std::int32_t layer) {
  HeaderFields h;
  h.int1 = h.int2 = h.int3 = 0;
  h.real_bits = 0;
  h.label = std::string(16, '\0');
  h.columns = h.rows = 0;
  h.layer = layer;
  return h;
}

// The 44 payload bytes of a layer header; a label shorter than 16 bytes is padded with blanks.
inline std::string header_payload(const HeaderFields& h) {
  std::string payload(kLayerHeaderBytes, '\0');
  auto put = [&](std::size_t at, const std::string& bytes) {
    payload.replace(at, bytes.size(), bytes);
  };
  std::string label = h.label;
  label.resize(kLabelBytes, ' ');
  put(header_field::kInt1, int32_bytes(h.int1));
  put(header_field::kInt2, int32_bytes(h.int2));
  put(header_field::kInt3, int32_bytes(h.int3));
  put(header_field::kReal, uint32_bytes(h.real_bits));
  put(header_field::kLabel, label);
  put(header_field::kColumnCount, int32_bytes(h.columns));
  put(header_field::kRowCount, int32_bytes(h.rows));
  put(header_field::kLayerIndex, int32_bytes(h.layer));
  return payload;
}

// Payload of `count` values whose bit patterns are seed, seed+1, ...
inline std::string values_payload(std::size_t count, std::uint32_t seed) {
  std::string b;
  for (std::size_t i = 0; i < count; ++i) b += uint32_bytes(seed + static_cast<std::uint32_t>(i));
  return b;
}

// Payload of the values in `list`, in order.
inline std::string float_values(const std::vector<float>& list) {
  std::string b;
  for (float v : list) b += uint32_bytes(std::bit_cast<std::uint32_t>(v));
  return b;
}

// One record-framed record around `payload`, with `length` in both fields (the payload size unless
// given).
inline std::string framed(const std::string& payload, std::int64_t length = -1) {
  const auto n =
      length < 0 ? static_cast<std::int32_t>(payload.size()) : static_cast<std::int32_t>(length);
  std::string field(kLengthFieldBytes, '\0');
  store_length_field(n, field.data());
  return field + payload + field;
}

// One record of `payload` in a style: 1 record-framed, 2 raw.
inline std::string record_in(int style, const std::string& payload) {
  return static_cast<Style>(style) == Style::kRecordFramed ? framed(payload) : payload;
}

// A header and values pair in a style, the values those of values_payload(..., seed) for the
// header's grid.
inline std::string pair(int style, const HeaderFields& h, std::uint32_t seed) {
  const auto count = static_cast<std::size_t>(layer_value_count(h.columns, h.rows));
  return record_in(style, header_payload(h)) + record_in(style, values_payload(count, seed));
}

}  // namespace finalcon::testing
