// The last pair of a layer as a skip-ahead scan found it: where its header and values lie and what
// the scan read of it, the header and the framing. The final load compares it with what the file
// holds there afterwards, to tell whether the values it loads are still those of that pair.
#pragma once

#include <cstdint>

#include "format/layout.h"

namespace finalcon {

struct FinalPair {
  std::int64_t values_at = -1;     // the first byte of the values payload; -1: no pair found
  std::int64_t header_at = 0;      // the first byte of the header payload
  std::int32_t values_length = 0;  // the values record's leading length field (framed; else 0)
  PairHeader header;

  bool found() const { return values_at >= 0; }
  bool operator==(const FinalPair&) const = default;
};

// The regular pair of `layout` whose values begin at `values_at`, from the
// regular_values_offset() bytes that lie before them: false when those bytes hold no regular pair
// (classic framed: a header record whose length field is not that of a header).
bool regular_pair_from(const unsigned char* bytes, Layout layout, std::int64_t values_at,
                       FinalPair& pair);

}  // namespace finalcon
