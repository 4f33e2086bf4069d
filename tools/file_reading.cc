#include "file_reading.h"

#include "tool_error.h"

namespace ucntools {

using finalcon::FileShape;
using finalcon::LayerGrid;
using finalcon::ShapeFound;
using finalcon::ShapeOfFile;
using finalcon::Style;
using finalcon::style_name;

ShapeOfFile shape_of(InputFile& file) {
  return finalcon::shape_of(file.head(finalcon::kShapeHeadBytes), [&](std::uint64_t bytes) {
    return file.regular() ? file.length() >= bytes
                          : file.head(static_cast<std::size_t>(bytes)).size() == bytes;
  });
}

std::string shape_text(const FileShape& shape, const char* style_option) {
  return std::string(style_name(shape.style)) + " (" + style_option + " " +
         std::to_string(static_cast<int>(shape.style)) + ") with " +
         std::to_string(shape.grid.columns) + " x " + std::to_string(shape.grid.rows) + " cells";
}

Reading reading_of(InputFile& file, std::optional<Style> style, std::optional<LayerGrid> grid,
                   const char* style_option) {
  Reading reading;
  if (style) {
    reading.style = *style;
    reading.grid = finalcon::first_grid(file.head(finalcon::kShapeHeadBytes), *style);
  } else {
    const ShapeOfFile found = shape_of(file);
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
  if (!style && !grid) return message;
  const ShapeOfFile found = shape_of(file);
  if (found.found != ShapeFound::kShape) return message;
  const bool other_style = style && *style != found.shape.style;
  const bool other_grid = grid && *grid != found.shape.grid;
  if (!other_style && !other_grid) return message;
  return message + "; the file looks " + shape_text(found.shape, style_option);
}

}  // namespace ucntools
