// What the benchmark knows of a concentration file's bytes, and the one place in bench/ that
// knows it: the two styles and the bytes of a pair of records, from which the size of a file
// that ucngen writes and of a grid's final arrays follow. Everything else in bench/ asks here.
//
// A pair is a layer header record (a 44-byte payload) and a layer values record (one 4-byte real
// for every column of every row); in the record-framed style each record lies between two 4-byte
// length fields, in the raw style the payloads lie back to back.
#pragma once

#include <cstdint>

namespace bench {

// A file's style, by the number that names it in the program's answers and on the tools'
// command lines.
enum class Style { kRecordFramed = 1, kRaw = 2 };

inline int style_number(Style style) { return static_cast<int>(style); }

// The bytes of one layer's values: the payload of its values record, one layer of the grid.
inline std::int64_t layer_bytes(int columns, int rows) { return std::int64_t{4} * columns * rows; }

// The bytes of one pair of records in `style`.
inline std::int64_t pair_bytes(Style style, int columns, int rows) {
  const std::int64_t framing = style == Style::kRecordFramed ? 2 * 2 * 4 : 0;
  return 44 + layer_bytes(columns, rows) + framing;
}

}  // namespace bench
