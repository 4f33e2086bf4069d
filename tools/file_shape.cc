/*
 * Works out a file's record style and grid from its first bytes and joins that with what the user
 * gave. shape_of makes the guess; reading_of relies on it only when no style was given, and
 * otherwise takes just the grid from the header through first_grid. After a failure, with_hint
 * makes the guess again to tell the user where it departs from the options. All of them look
 * through InputFile::head instead of reading on from the current position.
 */
#include "file_shape.h"

#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/pair_geometry.h"
#include "tool_error.h"

namespace ucntools {

using finalcon::LayerGrid;

using finalcon::grid_of;
using finalcon::Style;

using finalcon::header_from;
using finalcon::is_layer_grid;

using finalcon::kLayerHeaderBytes;
using finalcon::kLengthFieldBytes;

using finalcon::length_field_value;
using finalcon::style_name;

using finalcon::values_bytes;
namespace {

// A record-framed header record of exactly a header's bytes, with both length fields.
constexpr auto kFramedHeadBytes =
    static_cast<std::size_t>(finalcon::header_record_bytes(Style::kRecordFramed));
constexpr auto kHeaderLength = static_cast<std::int32_t>(kLayerHeaderBytes);

// `head` must hold a whole header from `header_at` on; the callers test its size first.
LayerGrid grid_at(std::span<const std::byte> head, std::size_t header_at) {
  return grid_of(header_from(head.data() + header_at));
}

}  // namespace

ShapeOfFile shape_of(InputFile& file) {
  std::span<const std::byte> head = file.head(kFramedHeadBytes);
  if (head.empty()) return {ShapeFound::kEmpty, {}};
  // The size test comes first so that the second length field, at 4 + 44 = 48, lies inside `head`.
  // The two lengths alone decide; the header's grid plays no part.
  if (head.size() == kFramedHeadBytes && length_field_value(head.data()) == kHeaderLength &&
      length_field_value(head.data() + kLengthFieldBytes + kLayerHeaderBytes) == kHeaderLength) {
    return {ShapeFound::kShape, {Style::kRecordFramed, grid_at(head, kLengthFieldBytes)}};
  }
  // A file too short for a framed header record may still hold a raw header, so only fewer bytes
  // than a header end the search here.
  if (head.size() < kLayerHeaderBytes) return {ShapeFound::kNeither, {}};
  const LayerGrid grid = grid_at(head, 0);
  if (grid.columns <= 0 || grid.rows <= 0 || !is_layer_grid(grid)) return {};
  const auto pair = static_cast<std::size_t>(
      finalcon::regular_pair_bytes(Style::kRaw, static_cast<std::int64_t>(values_bytes(grid))));
  // A regular file tells its length; from other input the whole first pair has to be fetched. A
  // raw 20 x 30 grid needs 44 + 4 x 600 = 2444 bytes.
  const bool fits = file.regular() ? file.length() >= pair : file.head(pair).size() == pair;
  if (!fits) return {};
  return {ShapeFound::kShape, {Style::kRaw, grid}};
}

// The number shown is the enumerator's own value, so Style's values must stay those that the
// option takes.
std::string shape_text(const FileShape& shape, const char* style_option) {
  return std::string(style_name(shape.style)) + " (" + style_option + " " +
         std::to_string(static_cast<int>(shape.style)) + ") with " +
         std::to_string(shape.grid.columns) + " x " + std::to_string(shape.grid.rows) + " cells";
}

// The grid of the header at the start of a file of `style`, if the start holds a whole header
// record whose grid a layer can have.
std::optional<LayerGrid> first_grid(InputFile& file, Style style) {
  const std::span<const std::byte> head = file.head(kFramedHeadBytes);
  LayerGrid grid;
  if (style == Style::kRaw && head.size() >= kLayerHeaderBytes) {
    // Only the given style is tried, and for a framed file only the leading length field is
    // tested, which asks less than shape_of does.
    grid = grid_at(head, 0);
  } else if (style == Style::kRecordFramed && head.size() == kFramedHeadBytes &&
             length_field_value(head.data()) == kHeaderLength) {
    grid = grid_at(head, kLengthFieldBytes);
  } else {
    return std::nullopt;
  }
  if (!is_layer_grid(grid)) return std::nullopt;
  return grid;
}

Reading reading_of(InputFile& file, std::optional<Style> style, std::optional<LayerGrid> grid,
                   const char* style_option) {
  Reading reading;
  if (style) {
    reading.style = *style;
    reading.grid = first_grid(file, *style);
  } else {
    const ShapeOfFile found = shape_of(file);
    // An empty file does not stop here: it keeps the default style and has no grid.
    if (found.found == ShapeFound::kNeither) {
      const std::string option = style_option;
      throw ToolError(file.name() +
                      ": cannot tell the record style: the file starts neither with a "
                      "record-framed layer header (a length field of 44 at offsets 0 and 48) nor "
                      "with a whole raw pair of a positive grid; give the style with " +
                      option + " 1 (record-framed) or " + option + " 2 (raw)");
    }
    if (found.found == ShapeFound::kShape) {
      reading.style = found.shape.style;
      reading.grid = found.shape.grid;
    }
  }
  if (grid) {
    reading.grid = grid;
    reading.grid_given = true;
  }
  return reading;
}

std::string with_hint(const std::string& message, InputFile& file, std::optional<Style> style,
                      std::optional<LayerGrid> grid, const char* style_option) {
  // With neither given, both came from the file itself, so a hint could add nothing.
  if (!style && !grid) return message;
  const ShapeOfFile found = shape_of(file);
  if (found.found != ShapeFound::kShape) return message;
  const bool other_style = style && *style != found.shape.style;
  const bool other_grid = grid && *grid != found.shape.grid;
  if (!other_style && !other_grid) return message;
  return message + "; the file looks " + shape_text(found.shape, style_option);
}

}  // namespace ucntools
