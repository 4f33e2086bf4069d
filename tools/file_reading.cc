/*
 * Settles the record style and grid with which an input file is read, from the user's choices
 * where given and otherwise from the file's first bytes. reading_of makes that decision and
 * shape_of does the detection. with_hint runs the same detection to extend an error message when a
 * given choice does not fit the file.
 */
#include "file_reading.h"

#include "tool_error.h"

namespace ucntools {

using finalcon::FileShape;
using finalcon::LayerGrid;
using finalcon::ShapeFound;
using finalcon::ShapeOfFile;
using finalcon::Style;

ShapeOfFile shape_of(InputFile& file) {
  return finalcon::shape_of(file.head(finalcon::kShapeHeadBytes), [&](std::uint64_t bytes) {
    // A regular file is asked for its length. For other input, such as a pipe, that many bytes are
    // requested from its head, and a shorter result counts as too small.
    return file.regular() ? file.length() >= bytes
                          : file.head(static_cast<std::size_t>(bytes)).size() == bytes;
  });
}

// `of_file` follows the word "style" directly, so it must bring its own leading space or be empty.
std::string reading_help(const char* style_option, const char* of_file) {
  return std::string(
             "The three integers of a layer header are those that the transport model writes: "
             "NTRANS\n"
             "(the transport step), KSTP (the time step) and KPER (the stress period); its real "
             "is the\n"
             "time.\n"
             "\n"
             "Without ") +
         style_option + " the record style" + of_file +
         " is told from the file: record-framed when it starts\n"
         "with a length field of 44 and the 4 bytes at offset 48 hold 44 too; raw when it does\n"
         "not, its first header's column and row counts are positive and a whole pair fits in "
         "the\n"
         "file. Without NCOL and NROW (give both or neither) the grid is the first header's. "
         "Every\n"
         "header is checked against the grid.\n"
         "\n";
}

Reading reading_of(InputFile& file, std::optional<Style> style, std::optional<LayerGrid> grid,
                   const char* style_option) {
  Reading reading;
  if (style) {
    reading.style = *style;
    reading.grid = finalcon::first_grid(file.head(finalcon::kShapeHeadBytes), *style);
  } else {
    const ShapeOfFile found = shape_of(file);
    // The tools read the classic layouts only: a double stream is refused as before.
    if (found.found == ShapeFound::kNeither || !finalcon::is_classic(found.shape.layout)) {
      throw ToolError(file.name() + ": " + finalcon::unknown_style_text(style_option));
    }
    // With an outcome that is neither kShape nor kNeither, `reading` keeps the values it was
    // constructed with.
    if (found.found == ShapeFound::kShape) {
      reading.style = finalcon::record_style(found.shape.layout);
      reading.grid = found.shape.grid;
    }
  }
  if (grid) {
    // A given grid replaces the one found, but it does not spare the file the refusal above.
    reading.grid = grid;
    reading.grid_given = true;
  }
  return reading;
}

std::string with_hint(const std::string& message, InputFile& file, std::optional<Style> style,
                      std::optional<LayerGrid> grid, const char* style_option) {
  if (!style && !grid) return message;
  const ShapeOfFile found = shape_of(file);
  if (found.found != ShapeFound::kShape || !finalcon::is_classic(found.shape.layout)) {
    return message;
  }
  // Only what the user gave is compared: style 2 on a file that looks record-framed sets
  // other_style, while an omitted grid leaves other_grid false.
  const bool other_style = style && *style != finalcon::record_style(found.shape.layout);
  const bool other_grid = grid && *grid != found.shape.grid;
  if (!other_style && !other_grid) return message;
  return message + "; " + finalcon::looks_text(found.shape, style_option);
}

}  // namespace ucntools
