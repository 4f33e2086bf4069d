// The extraction fuzz target's own reading of a double-precision stream file, from the layout's
// table (support/stream_records.h reads the fields) and not from the program's code: what the
// plain reading of the file must end in, and the initial-concentration files it gives.
//
// Pairs are read from the file's start: a 52-byte header, then 8 x cells bytes of values, cells
// being columns x rows of the grid read with (0 when a count is 0 or below). A header fits when
// its m1, m2 are the columns and rows and its m3 lies in 1..layers (with the layers from the
// file: m3 is 1 or more, and the layer count is the largest m3 read). The reading ends
//   written:      at the end of the file, or in a header cut short, after one pair at least;
//   header fails: where the file holds no whole first header;
//   values fails: where a fitting header's values are cut short, or, of no values, where the
//                 header ends the file (a read stands at the end of the file);
//   inconsistent: at a header that does not fit;
//   memory:       (layers from the file) at an m3 whose grid's bytes a signed 32-bit count
//                 cannot hold.
// The initial-concentration files: one record, the last header read with m1 = cells x layers,
// m2 = m3 = 1, then every layer's last values in layer order; layered, one file per layer k with
// m1, m2, m3 = columns, rows, k. A layer that no pair gave holds zeros.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/stream_records.h"

namespace finalcon::fuzz {

inline constexpr std::size_t kStreamHeaderSize = 52;
inline constexpr std::int64_t kMostGridBytes = 2147483647;  // a signed 32-bit count

struct StreamReading {
  enum class End { kWritten, kHeaderFails, kValuesFails, kInconsistent, kMemory };
  End end = End::kWritten;
  std::int64_t pairs = 0;                      // pairs read whole
  std::int32_t layers = 0;                     // the layer count
  std::string last;                            // the last whole header read
  std::map<std::int32_t, std::string> values;  // each layer's last values
  bool texts_printable = true;                 // of every header read
};

inline std::uint64_t stream_cells(std::int32_t columns, std::int32_t rows) {
  return columns > 0 && rows > 0 ? static_cast<std::uint64_t>(columns) * rows : 0;
}

inline StreamReading read_stream(const std::string& file, std::int32_t columns, std::int32_t rows,
                                 std::int32_t layers, bool layers_from_file) {
  using testing::le32_at;
  StreamReading r;
  r.layers = layers_from_file ? 0 : layers;
  const std::uint64_t cells = stream_cells(columns, rows);
  for (std::size_t at = 0;;) {
    if (file.size() - at < kStreamHeaderSize) {
      r.end = r.pairs == 0 ? StreamReading::End::kHeaderFails : StreamReading::End::kWritten;
      return r;
    }
    const std::int32_t m1 = le32_at(file, at + 40), m2 = le32_at(file, at + 44);
    const std::int32_t m3 = le32_at(file, at + 48);
    if (m1 != columns || m2 != rows || m3 < 1 || (!layers_from_file && m3 > layers)) {
      r.end = StreamReading::End::kInconsistent;
      return r;
    }
    if (layers_from_file && cells > 0 &&
        static_cast<std::uint64_t>(m3) > static_cast<std::uint64_t>(kMostGridBytes / 8) / cells) {
      r.end = StreamReading::End::kMemory;
      return r;
    }
    for (std::size_t i = 24; i < 40; ++i) {
      const auto c = static_cast<unsigned char>(file[at + i]);
      if (c < 0x20 || c > 0x7e) r.texts_printable = false;
    }
    const std::string header = file.substr(at, kStreamHeaderSize);
    at += kStreamHeaderSize;
    // (Compared in cells: 8 x cells of counts near 2^31 is beyond 64 bits.)
    if (at == file.size() || (file.size() - at) / 8 < cells) {
      r.end = StreamReading::End::kValuesFails;
      return r;
    }
    const auto value_bytes = static_cast<std::size_t>(8 * cells);
    r.values[m3] = file.substr(at, value_bytes);
    at += value_bytes;
    r.last = header;
    ++r.pairs;
    if (m3 > r.layers && layers_from_file) r.layers = m3;
  }
}

// The initial-concentration files of a reading that ended written: one, or one per layer.
inline std::vector<std::string> initial_files(const StreamReading& r, std::int32_t columns,
                                              std::int32_t rows, bool layered) {
  using testing::le32;
  const std::size_t value_bytes = static_cast<std::size_t>(8 * stream_cells(columns, rows));
  auto layer_values = [&](std::int32_t k) {
    const auto found = r.values.find(k);
    return found == r.values.end() ? std::string(value_bytes, '\0') : found->second;
  };
  const std::string saved = r.last.substr(0, 40);
  if (layered) {
    std::vector<std::string> files;
    for (std::int32_t k = 1; k <= r.layers; ++k) {
      files.push_back(saved + le32(columns) + le32(rows) + le32(k) + layer_values(k));
    }
    return files;
  }
  const auto cells = static_cast<std::int32_t>(stream_cells(columns, rows) * r.layers);
  std::string file = saved + le32(cells) + le32(1) + le32(1);
  for (std::int32_t k = 1; k <= r.layers; ++k) file += layer_values(k);
  return {file};
}

}  // namespace finalcon::fuzz
