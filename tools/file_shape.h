// What the start of a concentration file says about its record style and grid, so that a user
// need not give them:
//   record-framed when the file starts with a length field of 44 and the 4 bytes at offset 48
//   (the trailing length field of a layer header) hold 44 too; the grid is the first header's;
//   raw when it does not, and its first header's column and row counts are positive and a whole
//   pair (the header and its values) fits in the file;
//   neither otherwise. An empty file is both: it holds no pair in either style.
#pragma once

#include <optional>
#include <string>

#include "format/grid_size.h"
#include "format/pair_geometry.h"
#include "input_file.h"

namespace ucntools {

struct FileShape {
  finalcon::Style style = finalcon::Style::kRecordFramed;
  finalcon::LayerGrid grid;
};

enum class ShapeFound { kShape, kEmpty, kNeither };

struct ShapeOfFile {
  ShapeFound found = ShapeFound::kNeither;
  FileShape shape;  // when found is kShape
};

// Looks at the start of `file` (InputFile::head), wherever its position stands.
ShapeOfFile shape_of(InputFile& file);

// A shape as a hint names it: "record-framed (--style 1) with 20 x 30 cells", with the option
// that gives the style (`style_option`).
std::string shape_text(const FileShape& shape, const char* style_option);

// The style and grid with which a tool reads `file`: those given, the rest from the file. The
// grid not given is the first header's, when the start of the file holds one in the style; an
// empty file needs neither style nor grid. A file whose style cannot be told is a ToolError that
// says how to give it with `style_option`.
struct Reading {
  finalcon::Style style = finalcon::Style::kRecordFramed;
  std::optional<finalcon::LayerGrid> grid;  // none: the first header's once it is read (PairReader)
  bool grid_given = false;
};
Reading reading_of(InputFile& file, std::optional<finalcon::Style> style,
                   std::optional<finalcon::LayerGrid> grid, const char* style_option);

// The message of a failure met while reading `file` with a style or grid that the user gave,
// followed by what the file seems to hold when that differs from what was given.
std::string with_hint(const std::string& message, InputFile& file,
                      std::optional<finalcon::Style> style, std::optional<finalcon::LayerGrid> grid,
                      const char* style_option);

}  // namespace ucntools
