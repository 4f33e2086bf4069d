// The layouts of a concentration file's pairs, as one value that readers and scans are compiled
// for, and what each makes of a pair:
//   classic framed (style 1): the 44-byte header (layer_header.h) and 32-bit values, each record
//                             between two length fields (pair_geometry.h);
//   classic raw (style 2):    the same payloads, records back to back;
//   double stream:            the 52-byte header of the double-precision (newer generation) file
//                             (stream_header.h) and 64-bit values, back to back.
// The two classic layouts are the two record styles of the classic file; the double stream has
// no length fields, so its records lie as the raw style's do, with other payloads.
//
// A pair's header gives its layer's grid and index in three signed 32-bit fields: classic
// column_count, row_count, layer_index; double stream m1, m2, m3. Everything before them is the
// saved-result fields (the steps, the times and the label), carried into a restart file as read.
// A header fits an entered grid by the same rule in every layout (fits_layout_grid): the first two
// equal the grid's columns and rows, the third lies in 1..layers. For the double stream the grid
// is NCOL x NROW (structured), NCPL x 1 (vertex) or NODES x 1 with one layer (unstructured).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/pair_geometry.h"
#include "format/stream_header.h"

namespace finalcon {

enum class Layout { kClassicFramed, kClassicRaw, kDoubleStream };

// The classic layout of a record style.
inline constexpr Layout layout_of(Style style) {
  return style == Style::kRecordFramed ? Layout::kClassicFramed : Layout::kClassicRaw;
}

inline constexpr bool is_classic(Layout layout) { return layout != Layout::kDoubleStream; }

// How the layout's records lie: between length fields (classic framed) or as their payloads alone
// (classic raw and the double stream).
inline constexpr Style record_style(Layout layout) {
  return layout == Layout::kClassicFramed ? Style::kRecordFramed : Style::kRaw;
}

// The layouts' names, as messages and listings give them.
inline constexpr const char* layout_name(Layout layout) {
  return is_classic(layout) ? style_name(record_style(layout)) : "double-precision stream";
}

// The bytes of a header payload and of one value.
inline constexpr std::size_t header_bytes(Layout layout) {
  return is_classic(layout) ? kLayerHeaderBytes : kStreamHeaderBytes;
}
inline constexpr std::size_t value_width(Layout layout) {
  return is_classic(layout) ? kValueBytes : kStreamValueBytes;
}
inline constexpr std::size_t kMostHeaderBytes = kStreamHeaderBytes;
inline constexpr std::size_t kMostValueWidth = kStreamValueBytes;
static_assert(kLayerHeaderBytes <= kMostHeaderBytes && kValueBytes <= kMostValueWidth);

// Offsets in the header payload of the three fields that give the layer's grid and index; the
// saved-result fields are the bytes before the first.
struct GridFieldsAt {
  std::size_t columns;
  std::size_t rows;
  std::size_t layer;
};
inline constexpr GridFieldsAt grid_fields_at(Layout layout) {
  return is_classic(layout) ? GridFieldsAt{header_field::kColumnCount, header_field::kRowCount,
                                           header_field::kLayerIndex}
                            : GridFieldsAt{stream_field::kM1, stream_field::kM2, stream_field::kM3};
}
inline constexpr std::size_t saved_fields_bytes(Layout layout) {
  return grid_fields_at(layout).columns;
}
inline constexpr std::size_t kMostSavedFieldsBytes = stream_field::kM1;

// The record geometry of a layout, as pair_geometry.h gives it for a style: bytes around and
// before a payload, a header record, a values record, where the values of a regular pair begin,
// and the bytes of a regular pair. A regular double-stream pair is any pair: its records hold
// exactly their payloads.
inline constexpr std::int64_t leading_field_bytes(Layout layout) {
  return leading_field_bytes(record_style(layout));
}
inline constexpr std::int64_t framing_bytes(Layout layout) {
  return framing_bytes(record_style(layout));
}
inline constexpr std::int64_t header_record_bytes(Layout layout) {
  return static_cast<std::int64_t>(header_bytes(layout)) + framing_bytes(layout);
}
inline constexpr std::int64_t values_record_bytes(Layout layout, std::int64_t layer_bytes) {
  return layer_bytes + framing_bytes(layout);
}
inline constexpr std::int64_t regular_values_offset(Layout layout) {
  return header_record_bytes(layout) + leading_field_bytes(layout);
}
inline constexpr std::int64_t regular_pair_bytes(Layout layout, std::int64_t layer_bytes) {
  return header_record_bytes(layout) + values_record_bytes(layout, layer_bytes);
}
static_assert(regular_values_offset(Layout::kDoubleStream) <=
              static_cast<std::int64_t>(kMostRegularValuesOffset));

// The bytes of a layer's values of `grid` in the layout; 0 when a count is zero or below.
inline std::uint64_t layer_bytes_of(Layout layout, const LayerGrid& grid) {
  return layer_value_count(grid.columns, grid.rows) * value_width(layout);
}

// Whether a layer of the layout can hold the grid: no count below zero, and values whose bytes a
// signed 32-bit count holds (classic: the values record's length field; double stream: the same
// limit, so that the final grid's bytes have one limit in every layout).
inline bool is_layer_grid(const LayerGrid& grid, Layout layout) {
  return grid.columns >= 0 && grid.rows >= 0 &&
         std::int64_t{grid.columns} * grid.rows <=
             static_cast<std::int64_t>(INT32_MAX / value_width(layout));
}

// The entered grids of the double stream's three kinds of grid, as fits_layout_grid takes them.
inline GridSize structured_grid(std::int32_t ncol, std::int32_t nrow, std::int32_t nlay) {
  return {ncol, nrow, nlay};
}
inline GridSize vertex_grid(std::int32_t ncpl, std::int32_t nlay) { return {ncpl, 1, nlay}; }
inline GridSize unstructured_grid(std::int32_t nodes) { return {nodes, 1, 1}; }

// A pair's header payload in either layout, as its bytes: header_bytes(layout) of them, the rest
// zero. Two headers of one layout are equal exactly when their payloads are.
struct PairHeader {
  unsigned char bytes[kMostHeaderBytes] = {};
  bool operator==(const PairHeader&) const = default;
};

inline std::int32_t header_int32_at(const PairHeader& header, std::size_t at) {
  std::int32_t value;
  std::memcpy(&value, header.bytes + at, sizeof value);
  return value;
}

// The layer's grid and index that a header of the layout gives.
inline LayerGrid grid_of(const PairHeader& header, Layout layout) {
  const GridFieldsAt at = grid_fields_at(layout);
  return {header_int32_at(header, at.columns), header_int32_at(header, at.rows)};
}
inline std::int32_t layer_of(const PairHeader& header, Layout layout) {
  return header_int32_at(header, grid_fields_at(layout).layer);
}
inline void set_layer(PairHeader& header, Layout layout, std::int32_t layer) {
  std::memcpy(header.bytes + grid_fields_at(layout).layer, &layer, sizeof layer);
}

// The fit rule of every layout: the header's grid is the entered one and its layer index lies in
// 1..layer_count. A header that fits has a slot in the grid.
inline bool fits_layout_grid(const PairHeader& header, Layout layout, const GridSize& grid) {
  const LayerGrid given = grid_of(header, layout);
  const std::int32_t layer = layer_of(header, layout);
  return given.columns == grid.column_count && given.rows == grid.row_count && layer >= 1 &&
         layer <= grid.layer_count;
}

// The two headers a PairHeader holds.
inline PairHeader pair_header_of(const LayerHeader& header) {
  PairHeader held;
  std::memcpy(held.bytes, &header, kLayerHeaderBytes);
  return held;
}
inline PairHeader pair_header_of(const StreamHeader& header) {
  PairHeader held;
  std::memcpy(held.bytes, &header, kStreamHeaderBytes);
  return held;
}
inline LayerHeader layer_header_of(const PairHeader& header) { return header_from(header.bytes); }
inline StreamHeader stream_header_of(const PairHeader& header) {
  return stream_header_from(header.bytes);
}

}  // namespace finalcon
