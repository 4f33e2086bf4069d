/*
 * Tells a concentration file's layout and grid from its first bytes and words the finding for the
 * user. A framed header with a usable grid wins at once, then the double stream is tried, then a
 * framed header with an unusable grid, and raw comes last. Questions about bytes beyond the head
 * go to the caller's functions.
 */
#include "format/file_shape.h"

#include <array>

namespace finalcon {
namespace {

constexpr auto kHeaderLength = static_cast<std::int32_t>(kLayerHeaderBytes);

// Whether `head` starts with a whole record-framed header record: a length field of a header's
// bytes before and after the payload.
bool framed_header_at_start(std::span<const std::byte> head) {
  // The size test comes first because the second length field ends at byte 4 + 44 + 4 = 52.
  return head.size() >= kShapeHeadBytes && length_field_value(head.data()) == kHeaderLength &&
         length_field_value(head.data() + kLengthFieldBytes + kLayerHeaderBytes) == kHeaderLength;
}

LayerGrid grid_at(std::span<const std::byte> head, std::size_t header_at) {
  return grid_of(header_from(head.data() + header_at));
}

LayerGrid stream_grid(const StreamHeader& header) { return {header.m1, header.m2}; }

// The double stream's rule beyond the first header: a whole first pair, then the walk.
bool stream_walk_holds(const StreamHeader& first, const FileHolds& holds,
                       const FileBytesAt& bytes_at) {
  // For 20 x 30 cells this is 52 + 600 * 8 = 4852 bytes.
  const auto pair = static_cast<std::uint64_t>(regular_pair_bytes(
      Layout::kDoubleStream,
      static_cast<std::int64_t>(layer_bytes_of(Layout::kDoubleStream, stream_grid(first)))));
  if (!holds(pair)) return false;
  // Calling an empty std::function would throw.
  if (!bytes_at) return true;
  for (int k = 1; k < kShapeWalkPairs; ++k) {
    std::array<std::byte, kStreamHeaderBytes> bytes;
    // The offset is right only while the earlier pairs share one grid and so one length: 4852,
    // 9704 and 14556 for 20 x 30 cells.
    if (!bytes_at(pair * static_cast<std::uint64_t>(k), bytes)) return true;  // the file ends
    const StreamHeader next = stream_header_from(bytes.data());
    if (!stream_header_fits(next) || stream_grid(next) != stream_grid(first)) return false;
  }
  return true;
}

}  // namespace

bool stream_header_fits(const StreamHeader& header) {
  const LayerGrid grid = stream_grid(header);
  // is_layer_grid accepts zero counts, so they are ruled out separately; its limit for 64-bit
  // values is INT32_MAX / 8 = 268,435,455 cells.
  return grid.columns > 0 && grid.rows > 0 && is_layer_grid(grid, Layout::kDoubleStream) &&
         header.m3 >= 1 && text_is_printable(header);
}

ShapeOfFile shape_of(std::span<const std::byte> head, const FileHolds& holds,
                     const FileBytesAt& bytes_at) {
  if (head.empty()) return {ShapeFound::kEmpty, {}};
  const bool framed = framed_header_at_start(head);
  if (framed) {
    const LayerGrid grid = grid_at(head, kLengthFieldBytes);
    // A double stream with 44 in both places fails here: the columns are then read from its text,
    // at least 0x20202020, and the rows from its positive m1.
    if (is_layer_grid(grid)) return {ShapeFound::kShape, {Layout::kClassicFramed, grid}};
  }
  if (head.size() >= kStreamHeaderBytes) {
    const StreamHeader header = stream_header_from(head.data());
    if (stream_header_fits(header)) {
      // A classic raw header's counts lie in this text: no classic raw file is left to tell.
      if (stream_walk_holds(header, holds, bytes_at)) {
        return {ShapeFound::kShape, {Layout::kDoubleStream, stream_grid(header)}};
      }
      // Four spaces read as a count give 538,976,288, above the 536,870,911 values a record may
      // hold, so the raw test below could not succeed.
      if (!framed) return {};
    }
  }
  // Reached only with a grid no layer can have, such as one of -1 columns; it is returned as read,
  // so a caller must check it before sizing anything.
  if (framed) {
    return {ShapeFound::kShape, {Layout::kClassicFramed, grid_at(head, kLengthFieldBytes)}};
  }
  // A head of 44 to 51 bytes can still be a raw file: a 1 x 1 pair takes 44 + 4 = 48.
  if (head.size() < kLayerHeaderBytes) return {ShapeFound::kNeither, {}};
  const LayerGrid grid = grid_at(head, 0);
  // Raw records have no length fields to confirm them, so zero counts are refused; a file filled
  // with zeros would otherwise pass as 0 x 0.
  if (grid.columns <= 0 || grid.rows <= 0 || !is_layer_grid(grid)) return {};
  const auto pair = static_cast<std::uint64_t>(
      regular_pair_bytes(Style::kRaw, static_cast<std::int64_t>(values_bytes(grid))));
  if (!holds(pair)) return {};
  return {ShapeFound::kShape, {Layout::kClassicRaw, grid}};
}

std::optional<LayerGrid> first_grid(std::span<const std::byte> head, Layout layout) {
  LayerGrid grid;
  if (layout == Layout::kClassicRaw && head.size() >= kLayerHeaderBytes) {
    grid = grid_at(head, 0);
  } else if (layout == Layout::kClassicFramed && head.size() >= kShapeHeadBytes &&
             length_field_value(head.data()) == kHeaderLength) {
    grid = grid_at(head, kLengthFieldBytes);
  } else if (layout == Layout::kDoubleStream && head.size() >= kStreamHeaderBytes) {
    grid = stream_grid(stream_header_from(head.data()));
  } else {
    return std::nullopt;
  }
  if (!is_layer_grid(grid, layout)) return std::nullopt;
  return grid;
}

std::optional<LayerGrid> first_grid(std::span<const std::byte> head, Style style) {
  return first_grid(head, layout_of(style));
}

std::string shape_text(const FileShape& shape, const char* style_option) {
  // This test must precede record_style, which maps the double stream to raw.
  if (!is_classic(shape.layout)) {
    return "double-precision stream (--layout double) with " + std::to_string(shape.grid.columns) +
           " x " + std::to_string(shape.grid.rows) + " cells";
  }
  const Style style = record_style(shape.layout);
  return std::string(style_name(style)) + " (" + style_option + " " +
         std::to_string(static_cast<int>(style)) + ") with " + std::to_string(shape.grid.columns) +
         " x " + std::to_string(shape.grid.rows) + " cells";
}

std::string looks_text(const FileShape& shape, const char* style_option) {
  return "the file looks " + shape_text(shape, style_option);
}

std::string unknown_style_text(const char* style_option) {
  const std::string option = style_option;
  // The 44 and 48 are spelled out in the text and do not follow the constants.
  return "cannot tell the record style: the file starts neither with a record-framed layer "
         "header (a length field of 44 at offsets 0 and 48) nor with a whole raw pair of a "
         "positive grid; give the style with " +
         option + " 1 (record-framed) or " + option + " 2 (raw)";
}

std::string unknown_layout_text(const char* style_option) {
  const std::string option = style_option;
  return "cannot tell the layout: the file starts neither with a record-framed layer header (a "
         "length field of 44 at offsets 0 and 48), nor with double-precision stream pairs "
         "(52-byte headers of a positive shape and a printable text), nor with a whole raw pair "
         "of a positive grid; give the style with " +
         option + " 1 (record-framed) or " + option + " 2 (raw), or --layout double";
}

}  // namespace finalcon
