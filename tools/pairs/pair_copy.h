// tools/pairs, what the tools do with the pairs they read: keep them by their header
// (pair_selection.h), copy those kept (this file), list them (listing.h, which ucngen's --listing
// shares) and check that they make a restart file (restart_check.h), naming the layers that a
// file holds as runs (layer_list.h).
// The pairs are read through tools/read and written through tools/write, neither of which
// includes anything of this room.
//
// The passes of ucnconvert over its input that copy the pairs a selection keeps, bit for bit, in
// the order the output holds them: without --last one pass, in the order of the input; with
// --last first the pairs that the selection by header keeps but for each layer's last pair, in
// the order of the input, then the last pair of each layer in ascending layer order. --last
// reads the input again from noted places (a regular file): a pair found to differ in the second
// reading from the first is a ToolError ("changed while it was read").
#pragma once

#include <cstdint>

#include "pairs/pair_selection.h"
#include "read/pair_reader.h"
#include "write/record_writer.h"

namespace ucntools {

// Copies from `reader` to `writer` the pairs that `selection` keeps, and with `last` the last
// pair of each layer; every pair when the selection is empty and `last` is false. Returns how
// many were copied.
std::int64_t copy_pairs(const PairSelection& selection, bool last, PairReader& reader,
                        RecordWriter& writer);

}  // namespace ucntools
