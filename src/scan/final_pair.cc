/*
 * Rebuilds a pair's record from the bytes just before its values, for comparison with what the
 * scan recorded.
 */
#include "scan/final_pair.h"

#include <cstring>

namespace finalcon {

bool regular_pair_from(const unsigned char* bytes, Layout layout, std::int64_t values_at,
                       FinalPair& pair) {
  const bool framed = record_style(layout) == Style::kRecordFramed;
  const std::int64_t lead = leading_field_bytes(layout);
  // Checked before anything is stored, so a refusal leaves `pair` as it was.
  if (framed && length_field_value(bytes) != static_cast<std::int32_t>(kLayerHeaderBytes)) {
    return false;
  }
  pair.values_at = values_at;
  // Classic framed with values at 1056: the 56 bytes before them start at 1000, so the header lies
  // past its 4-byte length field, at 1004.
  pair.header_at = values_at - regular_values_offset(layout) + lead;
  pair.header = PairHeader{};
  std::memcpy(pair.header.bytes, bytes + lead, header_bytes(layout));
  // After the header record, the values record's leading length field.
  pair.values_length = framed ? length_field_value(bytes + header_record_bytes(layout)) : 0;
  return true;
}

}  // namespace finalcon
