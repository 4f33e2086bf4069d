// The command-line form's arguments: `finalcon [OPTIONS] IN OUT`, parsed with the tools' parser
// (app/command_line.h), and its usage and help texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/format_values.h"
#include "format/grid_size.h"
#include "format/pair_geometry.h"

namespace finalcon {

struct CommandArguments {
  bool help = false;
  bool version = false;
  bool quiet = false;
  // --for mf6: the restart is the double-precision initial-concentration form, from a classic IN
  // too; --layered: that form as one file per layer.
  bool for_double = false;
  bool layered = false;
  // --layout: the classic layouts only, or the double-precision stream (which takes no --style).
  std::optional<LayoutName> layout;
  std::optional<Style> style;
  std::optional<LayerGrid> grid;
  std::optional<std::int32_t> layers;
  std::string input;
  std::string output;
};

// The arguments after the program's name. A fault throws an ArgumentError whose text is the
// message after "finalcon: ": an unknown option (with the nearest one), a value that is not one,
// --style with --layout double, not exactly IN and OUT, an empty name, '-' for IN or OUT (the
// command line reads and writes named files only: IN is read twice, OUT is put in place whole).
CommandArguments parse_command_arguments(const std::vector<std::string>& arguments);

// The usage lines (ending in a line end), shown after a fault with "Try 'finalcon --help'.", and
// the help after them.
extern const std::string_view kCommandUsage;
extern const std::string_view kCommandHelp;

// "finalcon 1.0.0".
std::string version_line();

}  // namespace finalcon
