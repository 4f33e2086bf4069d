// The walk over pairs read in place: the fast part of a skip-ahead scan on small layers.
//
// From a pair boundary the walk takes one pair after another as long as each is regular: in the
// classic framed layout a header record whose length fields hold 44 and a values record whose
// length fields hold the layer's byte count, in the classic raw layout and the double stream
// just the two payloads; and a header that fits the entered grid (fits_layout_grid). On
// such a pair the sequential scan reads the header, checks it, passes over the values and meets
// no failure, provided all its bytes are in the file; so the walk only records what that scan
// would: where the layer's values lie and the header's fields. It stops at the first pair that is
// not regular or not wholly in the bytes it is given, and leaves that pair to the sequential scan.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "files/disk.h"
#include "format/layout.h"
#include "scan/final_pair.h"
#include "scan/pair_shape.h"

namespace finalcon {

// The file's bytes as the walk sees them: those the unit's buffer still holds from `start` on,
// then the view from the buffer's end on.
struct WalkBytes {
  std::int64_t start = 0;
  std::span<const unsigned char> buffered;
  MappedView* view = nullptr;
};

struct WalkEnd {
  std::int64_t stop = 0;  // the offset of the first pair not taken
  std::int64_t pairs = 0;
};

// Walks from `bytes.start`, a pair boundary. Each pair taken becomes `pairs[layer]`, its header
// `last`. Stops as well when the view reports lost pages; nothing read after the loss is taken.
// The view's pages behind the walk are released.
WalkEnd walk_pairs(const WalkBytes& bytes, const PairShape& shape, std::vector<FinalPair>& pairs,
                   PairHeader& last);

}  // namespace finalcon
