// The values of the record format that a command line gives: a record style, a layout and a
// layer's grid, in the words that the program and the tools share. A fault is an ArgumentError.
#pragma once

#include <string_view>

#include "format/grid_size.h"
#include "format/pair_geometry.h"

namespace finalcon {

// "1" record-framed, "2" raw; else "--style must be 1 (record-framed) or 2 (raw), not '3'".
Style parse_style(std::string_view text, const char* option);

// The layouts that --layout names: the classic single-precision files (of either record style)
// and the double-precision stream.
enum class LayoutName { kClassic, kDouble };

// "classic" or "double"; else "--layout must be classic or double, not 'single'".
LayoutName parse_layout(std::string_view text, const char* option);

// NCOL and NROW, each 0 to 2147483647, holding at most kMostRecordValues values together.
LayerGrid parse_grid(std::string_view columns, std::string_view rows);

}  // namespace finalcon
