// A first guess of a file's layer count, for an extraction that learns it from the file
// (extraction.h: Layers::kFromFile): the layers of the file's first saved time, the run of regular
// pairs from the file's start whose layer indexes are 1, 2, 3 and so on. A model writes every
// layer at each saved time, so the guess is the layer count of nearly every file, and the scan
// needs no larger grid; where it is wrong, the scan makes the grid grow. The guess reads one
// pair's framing and header per layer and no values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "scan/pair_shape.h"

namespace finalcon {

// The most layers the guess looks at; a file of more makes the grid grow during the scan.
inline constexpr std::int32_t kMostGuessedLayers = 4096;

// Reads `size` bytes at `offset` into `data`: false when they cannot all be read.
using ReadBytesAt = std::function<bool(void* data, std::size_t size, std::int64_t offset)>;

// The guess for a file of `file_length` bytes whose pairs have `shape` (its layer count unused);
// at least 1.
std::int32_t first_time_layers(const ReadBytesAt& read_at, std::int64_t file_length,
                               const PairShape& shape);

}  // namespace finalcon
