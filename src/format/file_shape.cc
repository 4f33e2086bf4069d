#include "format/file_shape.h"

namespace finalcon {
namespace {

constexpr auto kHeaderLength = static_cast<std::int32_t>(kLayerHeaderBytes);

// Whether `head` starts with a whole record-framed header record: a length field of a header's
// bytes before and after the payload.
bool framed_header_at_start(std::span<const std::byte> head) {
  return head.size() >= kShapeHeadBytes && length_field_value(head.data()) == kHeaderLength &&
         length_field_value(head.data() + kLengthFieldBytes + kLayerHeaderBytes) == kHeaderLength;
}

LayerGrid grid_at(std::span<const std::byte> head, std::size_t header_at) {
  return grid_of(header_from(head.data() + header_at));
}

}  // namespace

ShapeOfFile shape_of(std::span<const std::byte> head, const FileHolds& holds) {
  if (head.empty()) return {ShapeFound::kEmpty, {}};
  if (framed_header_at_start(head)) {
    return {ShapeFound::kShape, {Style::kRecordFramed, grid_at(head, kLengthFieldBytes)}};
  }
  if (head.size() < kLayerHeaderBytes) return {ShapeFound::kNeither, {}};
  const LayerGrid grid = grid_at(head, 0);
  if (grid.columns <= 0 || grid.rows <= 0 || !is_layer_grid(grid)) return {};
  const auto pair = static_cast<std::uint64_t>(
      regular_pair_bytes(Style::kRaw, static_cast<std::int64_t>(values_bytes(grid))));
  if (!holds(pair)) return {};
  return {ShapeFound::kShape, {Style::kRaw, grid}};
}

std::optional<LayerGrid> first_grid(std::span<const std::byte> head, Style style) {
  LayerGrid grid;
  if (style == Style::kRaw && head.size() >= kLayerHeaderBytes) {
    grid = grid_at(head, 0);
  } else if (style == Style::kRecordFramed && head.size() >= kShapeHeadBytes &&
             length_field_value(head.data()) == kHeaderLength) {
    grid = grid_at(head, kLengthFieldBytes);
  } else {
    return std::nullopt;
  }
  if (!is_layer_grid(grid)) return std::nullopt;
  return grid;
}

std::string shape_text(const FileShape& shape, const char* style_option) {
  return std::string(style_name(shape.style)) + " (" + style_option + " " +
         std::to_string(static_cast<int>(shape.style)) + ") with " +
         std::to_string(shape.grid.columns) + " x " + std::to_string(shape.grid.rows) + " cells";
}

std::string looks_text(const FileShape& shape, const char* style_option) {
  return "the file looks " + shape_text(shape, style_option);
}

std::string unknown_style_text(const char* style_option) {
  const std::string option = style_option;
  return "cannot tell the record style: the file starts neither with a record-framed layer "
         "header (a length field of 44 at offsets 0 and 48) nor with a whole raw pair of a "
         "positive grid; give the style with " +
         option + " 1 (record-framed) or " + option + " 2 (raw)";
}

}  // namespace finalcon
