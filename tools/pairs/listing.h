// ucndump's two listings of the pairs of a concentration file (and ucngen's --listing).
//
// The summary: one line per pair under column headings, with the header's fields (the label in
// quotes, bytes outside printable ASCII as \xNN) and the minimum, maximum and mean of the layer's
// values, NaN values left out.
//
// The exact listing: every field and value, reals as the hexadecimal of their bit patterns.
//   header INT1 INT2 INT3 REAL LABEL COLUMNS ROWS LAYER   (REAL 8 hex digits, LABEL 32 hex digits)
//   row V1 V2 ...                                         (one line per row, 8 hex digits each)
// Hex digits are upper case. The interoperability tests compare listings made by other readers
// and writers with this one line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "format/layer_header.h"

namespace ucntools {

// The column headings of the summary.
void print_summary_headings(std::FILE* out);
// The summary line of pair number `pair`; `values` holds its layer's values.
void print_summary_line(std::FILE* out, std::int64_t pair, const finalcon::LayerHeader& header,
                        std::span<const std::byte> values);

void print_listing_header(std::FILE* out, const finalcon::LayerHeader& header);
// `values` holds rows x columns values.
void print_listing_rows(std::FILE* out, std::span<const std::byte> values, std::int32_t columns,
                        std::int32_t rows);

}  // namespace ucntools
