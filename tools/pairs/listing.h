// ucndump's two listings of the pairs of a concentration file (and ucngen's --listing), of
// either layout.
//
// The summary: one line per pair under column headings, with the header's fields (the label in
// quotes, bytes outside printable ASCII as \xNN) and the minimum, maximum and mean of the layer's
// values, NaN values left out. In the double stream the cells that hold exactly 1e30 (inactive)
// and -1e30 (dry) are counted in two columns of their own and left out of the minimum, maximum
// and mean, which are those of the other cells.
//
// The exact listing: every field and value, reals as the hexadecimal of their bit patterns.
//   classic: header INT1 INT2 INT3 REAL LABEL COLUMNS ROWS LAYER   (REAL 8 hex digits)
//   double stream: header KSTP KPER PERTIM TOTIM TEXT M1 M2 M3     (reals 16 hex digits)
//   row V1 V2 ...             (one line per row: 8 hex digits a value, double stream 16)
// LABEL and TEXT are 32 hex digits, a row is COLUMNS (M1) values, there are ROWS (M2) rows.
// Hex digits are upper case. The interoperability tests compare listings made by other readers
// and writers with this one line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "format/layer_header.h"
#include "format/stream_header.h"

namespace ucntools {

// The column headings of the summary.
void print_summary_headings(std::FILE* out);
void print_stream_summary_headings(std::FILE* out);
// The summary line of pair number `pair`; `values` holds its layer's values.
void print_summary_line(std::FILE* out, std::int64_t pair, const finalcon::LayerHeader& header,
                        std::span<const std::byte> values);
void print_summary_line(std::FILE* out, std::int64_t pair, const finalcon::StreamHeader& header,
                        std::span<const std::byte> values);

void print_listing_header(std::FILE* out, const finalcon::LayerHeader& header);
void print_listing_header(std::FILE* out, const finalcon::StreamHeader& header);
// `values` holds rows x columns values of `value_bytes` each (4 or 8).
void print_listing_rows(std::FILE* out, std::span<const std::byte> values, std::size_t value_bytes,
                        std::int32_t columns, std::int32_t rows);

}  // namespace ucntools
