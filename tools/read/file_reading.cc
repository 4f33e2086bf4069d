/*
 * Settles the layout and grid a file is read with, by merging what the user gave with what the
 * file's first bytes show. The options are first reduced to a layout, a bare wish for a classic
 * file, or nothing; the file is then examined only for a layout still open, and a given grid
 * overrides the one found. When reading with given values fails, the same examination is run again
 * to say what the file looks like instead.
 */
#include "read/file_reading.h"

#include <algorithm>

#include "frame/command_line.h"
#include "frame/tool_error.h"

namespace ucntools {

using finalcon::FileShape;
using finalcon::LayerGrid;
using finalcon::Layout;
using finalcon::ShapeFound;
using finalcon::ShapeOfFile;
using finalcon::Style;

ShapeOfFile shape_of(InputFile& file) {
  // The double stream's walk looks at a few headers beyond the first pair: the file's head up to
  // them (of a stream, kept for the reads).
  return finalcon::shape_of(
      file.head(finalcon::kShapeHeadBytes),
      [&](std::uint64_t bytes) {
        // A regular file answers from its length without reading; any other input has to be read
        // that far ahead, and a shorter head means that it ended first.
        return file.regular() ? file.length() >= bytes
                              : file.head(static_cast<std::size_t>(bytes)).size() == bytes;
      },
      [&](std::uint64_t offset, std::span<std::byte> into) {
        // The head starts at the file's first byte, so it must reach the end of the wanted piece:
        // 52 bytes at offset 100 need a head of 152. If the file ends sooner, `into` is left
        // untouched.
        const std::span<const std::byte> head =
            file.head(static_cast<std::size_t>(offset + into.size()));
        if (head.size() < offset + into.size()) return false;
        std::copy_n(head.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        return true;
      });
}

GivenLayout given_layout(const std::optional<std::string>& layout, std::optional<Style> style,
                         const char* style_option) {
  GivenLayout given;
  const std::optional<finalcon::LayoutName> named =
      layout ? std::optional(parse_layout(*layout, "--layout")) : std::nullopt;
  // An absent --layout compares unequal here, so a style alone goes on to choose its classic
  // layout.
  if (named == finalcon::LayoutName::kDouble) {
    if (style) {
      throw ToolError(std::string(style_option) +
                      " goes with the classic layout: a double-precision stream file has no "
                      "record styles");
    }
    given.layout = Layout::kDoubleStream;
  } else if (style) {
    given.layout = finalcon::layout_of(*style);
  }
  // Matters only when no style was given: a style already fixes the layout, and reading_of then
  // never looks at this flag.
  given.classic = named == finalcon::LayoutName::kClassic;
  return given;
}

// The offsets follow from the framing: a 4-byte length field and the 44-byte header put the
// closing length field at offset 48.
std::string reading_help(const char* style_option, const char* of_file) {
  return std::string(
             "The three integers of a layer header are those that the transport model writes: "
             "NTRANS\n"
             "(the transport step), KSTP (the time step) and KPER (the stress period); its real "
             "is the\n"
             "time. A double-precision stream file (MODFLOW 6's) holds pairs of a 52-byte header\n"
             "(KSTP, KPER, PERTIM, TOTIM, TEXT, M1, M2, M3) and M1 x M2 64-bit values, back to\n"
             "back, without length fields.\n"
             "\n"
             "Without ") +
         style_option + " and --layout the layout and record style" + of_file +
         " are told from the file:\n"
         "record-framed when it starts with a length field of 44 and the 4 bytes at offset 48\n"
         "hold 44 too; a double-precision stream when its first 52 bytes are a header of\n"
         "positive M1, M2, M3 and a printable TEXT, a whole pair fits in the file and the\n"
         "next headers (up to three) have the same M1 and M2; raw when its first header's\n"
         "column and row counts are positive and a whole pair fits in the file. Without NCOL\n"
         "and NROW (give both or neither) the grid is the first header's (M1 x M2). Every\n"
         "header is checked against the grid.\n"
         "\n";
}

Reading reading_of(InputFile& file, const GivenLayout& given, std::optional<LayerGrid> grid,
                   const char* style_option) {
  Reading reading;
  if (given.layout) {
    reading.layout = *given.layout;
    // The given layout is taken without testing the file against it; a misfit shows up later,
    // where with_hint can explain it.
    reading.grid = finalcon::first_grid(file.head(finalcon::kShapeHeadBytes), *given.layout);
  } else {
    const ShapeOfFile found = shape_of(file);
    if (found.found == ShapeFound::kNeither) {
      throw ToolError(file.name() + ": " + finalcon::unknown_layout_text(style_option));
    }
    // A result that is neither kNeither nor kShape passes through, leaving the default framed
    // layout and no grid.
    if (found.found == ShapeFound::kShape) {
      if (given.classic && !finalcon::is_classic(found.shape.layout)) {
        throw ToolError(file.name() +
                        ": is a double-precision stream file, not a classic one as --layout "
                        "classic says");
      }
      reading.layout = found.shape.layout;
      reading.grid = found.shape.grid;
    }
  }
  // Comes last so that the user's grid replaces the first header's in both branches.
  if (grid) {
    reading.grid = grid;
    reading.grid_given = true;
  }
  return reading;
}

std::string with_hint(const std::string& message, InputFile& file, const GivenLayout& given,
                      std::optional<LayerGrid> grid, const char* style_option) {
  // With nothing given, the layout and grid came from the file itself, so a second look could not
  // disagree.
  if (!given.layout && !grid) return message;
  const ShapeOfFile found = shape_of(file);
  if (found.found != ShapeFound::kShape) return message;
  const bool other_layout = given.layout && *given.layout != found.shape.layout;
  const bool other_grid = grid && *grid != found.shape.grid;
  // A hint is added only for a real difference, such as a given grid whose rows and columns are
  // swapped against the first header's.
  if (!other_layout && !other_grid) return message;
  return message + "; " + finalcon::looks_text(found.shape, style_option);
}

}  // namespace ucntools
