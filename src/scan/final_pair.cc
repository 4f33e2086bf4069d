/*
 * Rebuilds a FinalPair from the bytes just before its values, checking only the header's leading
 * length field.
 */
#include "scan/final_pair.h"

#include <cstring>

namespace finalcon {

bool regular_pair_from(const unsigned char* bytes, Style style, std::int64_t values_at,
                       FinalPair& pair) {
  const bool framed = style == Style::kRecordFramed;
  const std::size_t lead = framed ? kLengthFieldBytes : 0;
  // A refusal leaves `pair` unwritten; raw bytes carry no length field and always pass.
  if (framed && length_field_value(bytes) != static_cast<std::int32_t>(kLayerHeaderBytes)) {
    return false;
  }
  pair.values_at = values_at;
  // `bytes` starts regular_values_offset() before the values, and the header follows `lead` bytes
  // later.
  pair.header_at = values_at - regular_values_offset(style) + static_cast<std::int64_t>(lead);
  std::memcpy(&pair.header, bytes + lead, kLayerHeaderBytes);
  // After the header: its trailing length field, then the values record's leading one.
  pair.values_length =
      framed ? length_field_value(bytes + lead + kLayerHeaderBytes + kLengthFieldBytes) : 0;
  return true;
}

}  // namespace finalcon
