// The layout (a classic record style, or the double stream) and grid with which a tool reads a
// file: those the user gave, the rest told from the file by the format's rule
// (format/file_shape.h); and the hint of what a file seems to hold when what the user gave does
// not fit it.
#pragma once

#include <optional>
#include <string>

#include "format/file_shape.h"
#include "format/grid_size.h"
#include "format/layout.h"
#include "format/pair_geometry.h"
#include "read/input_file.h"

namespace ucntools {

// What the start of `file` says (InputFile::head), wherever its position stands.
finalcon::ShapeOfFile shape_of(InputFile& file);

// What the command line gives of the layout: --layout double, or a classic style (--style,
// --from), or none (told from the file); `classic`: --layout classic, a classic file of a style
// told from the file. --layout double with a style is a ToolError, a --layout other than classic
// or double an ArgumentError.
struct GivenLayout {
  std::optional<finalcon::Layout> layout;
  bool classic = false;
};
GivenLayout given_layout(const std::optional<std::string>& layout,
                         std::optional<finalcon::Style> style, const char* style_option);

// The help's paragraphs on the header's integers and on the style and grid told from the file,
// which ucndump and ucnconvert both show: `style_option` gives the style, `of_file` names the
// file after "the record style" (" of IN", or "" for the one file).
std::string reading_help(const char* style_option, const char* of_file);

// The layout and grid with which a tool reads `file`: those given, the rest from the file. The
// grid not given is the first header's, when the start of the file holds one in the layout; an
// empty file needs neither layout nor grid (it is read as record-framed). A file whose layout
// cannot be told is a ToolError that says how to give it with `style_option` or --layout.
struct Reading {
  finalcon::Layout layout = finalcon::Layout::kClassicFramed;
  std::optional<finalcon::LayerGrid> grid;  // none: the first header's once it is read (PairReader)
  bool grid_given = false;
};
Reading reading_of(InputFile& file, const GivenLayout& given,
                   std::optional<finalcon::LayerGrid> grid, const char* style_option);

// The message of a failure met while reading `file` with a layout or grid that the user gave,
// followed by what the file seems to hold when that differs from what was given.
std::string with_hint(const std::string& message, InputFile& file, const GivenLayout& given,
                      std::optional<finalcon::LayerGrid> grid, const char* style_option);

}  // namespace ucntools
