/*
 * Walks the file from its start in steps of one regular pair, reading just the bytes before each
 * values record, and counts until a pair is cut short, irregular or out of sequence.
 */
#include "extract/layer_guess.h"

#include "scan/final_pair.h"

namespace finalcon {

std::int32_t first_time_layers(const ReadBytesAt& read_at, std::int64_t file_length,
                               const PairShape& shape) {
  const std::int64_t pair_bytes = regular_pair_bytes(shape.layout, shape.layer_bytes);
  const std::int64_t before = regular_values_offset(shape.layout);
  const bool framed = shape.layout == Layout::kClassicFramed;
  const GridSize grid = {shape.column_count, shape.row_count, kMostGuessedLayers};
  std::int32_t layers = 0;
  while (layers < kMostGuessedLayers) {
    const std::int64_t values_at = std::int64_t{layers} * pair_bytes + before;
    if (values_at + shape.layer_bytes > file_length) break;
    unsigned char bytes[kMostRegularValuesOffset];
    FinalPair pair;
    // With layer indexes 1, 2, 3, 1 the fourth pair is tested against 4 and fails, so the guess is
    // 3.
    if (!read_at(bytes, static_cast<std::size_t>(before), values_at - before) ||
        !regular_pair_from(bytes, shape.layout, values_at, pair) ||
        pair.values_length != static_cast<std::int32_t>(framed ? shape.layer_bytes : 0) ||
        !fits_layout_grid(pair.header, shape.layout, grid) ||
        layer_of(pair.header, shape.layout) != layers + 1) {
      break;
    }
    ++layers;
  }
  // When the very first pair fails, the result is still 1, so the grid starts with a layer.
  return layers > 0 ? layers : 1;
}

}  // namespace finalcon
