// How the records of a concentration file lie on disk, in the two styles that the user chooses
// for both files:
//   record-framed (1): a 4-byte length field (the payload's byte count, signed 32-bit,
//                      little-endian), the payload, the same length field again;
//   raw (2):           the payload alone, records back to back.
// A file is pairs: a layer header record followed by a layer values record. A regular pair is one
// whose records hold exactly their payloads (record-framed: length fields of kLayerHeaderBytes
// and of the layer's bytes); its geometry follows from the style and the layer's bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "format/layer_header.h"

namespace finalcon {

enum class Style { kRecordFramed = 1, kRaw = 2 };

// The names of the styles, as messages and listings give them.
inline constexpr const char* style_name(Style style) {
  return style == Style::kRecordFramed ? "record-framed" : "raw";
}

inline constexpr std::size_t kLengthFieldBytes = 4;

// The payload length a record-framed length field holds.
inline std::int32_t length_field_value(const void* field) {
  std::int32_t value;
  std::memcpy(&value, field, sizeof value);
  return value;
}

// The length field of a payload of `bytes` bytes.
inline void store_length_field(std::int32_t bytes, void* field) {
  std::memcpy(field, &bytes, sizeof bytes);
}

// Bytes a record of the style holds before its payload: the leading length field, if framed.
inline constexpr std::int64_t leading_field_bytes(Style style) {
  return style == Style::kRecordFramed ? static_cast<std::int64_t>(kLengthFieldBytes) : 0;
}

// Bytes a record of the style holds around its payload.
inline constexpr std::int64_t framing_bytes(Style style) {
  return style == Style::kRecordFramed ? 2 * static_cast<std::int64_t>(kLengthFieldBytes) : 0;
}

// The bytes of a layer header record of exactly kLayerHeaderBytes.
inline constexpr std::int64_t header_record_bytes(Style style) {
  return static_cast<std::int64_t>(kLayerHeaderBytes) + framing_bytes(style);
}

// The bytes of a values record whose payload is `layer_bytes`.
inline constexpr std::int64_t values_record_bytes(Style style, std::int64_t layer_bytes) {
  return layer_bytes + framing_bytes(style);
}

// From the first byte of a regular pair to the first byte of its values payload: the header
// record and the values record's leading length field, if framed; the header alone, if raw.
inline constexpr std::int64_t regular_values_offset(Style style) {
  return static_cast<std::int64_t>(kLayerHeaderBytes) + framing_bytes(style) +
         leading_field_bytes(style);
}

// The most bytes regular_values_offset() counts, of either style.
inline constexpr std::size_t kMostRegularValuesOffset =
    static_cast<std::size_t>(regular_values_offset(Style::kRecordFramed));

// The bytes of a regular pair whose values payload is `layer_bytes`.
inline constexpr std::int64_t regular_pair_bytes(Style style, std::int64_t layer_bytes) {
  return header_record_bytes(style) + values_record_bytes(style, layer_bytes);
}

}  // namespace finalcon
