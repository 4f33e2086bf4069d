// The tools' command lines and the frame of their main. The syntax, its parser and the values of
// a style and a grid are the program's (app/command_line.h, app/format_values.h:
// `--name VALUE`, `--name=VALUE`, `--`, the nearest option for a misspelt one, `/?` and `-?` on
// Windows); here is the frame that shows the help, the version and the faults.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "app/command_line.h"
#include "app/format_values.h"
#include "frame/tool_error.h"

namespace ucntools {

using finalcon::CommandLine;
using finalcon::OptionSpec;
using finalcon::parse_command_line;
// A whole decimal integer in [low, high]; a fault is an ArgumentError, which the frame reports as
// it reports a ToolError of the arguments.
using finalcon::parse_integer;

// A style or a layout given to `option`, and the grid operands NCOL and NROW
// (app/format_values.h).
using finalcon::parse_grid;
using finalcon::parse_layout;
using finalcon::parse_style;

// What a tool's frame shows: its name, its usage lines and its help, and its options (--help and
// --version come with the frame).
struct ToolText {
  const char* name;
  const char* usage;
  const char* help;
  std::span<const OptionSpec> options;
};

// The frame of a tool's main: --help prints the usage and the help and exits 0, --version the
// tool's name and version; an ArgumentError or a ToolError of parsing or of `parse` is reported
// with the usage (exit status 2). Then `work` gives the exit status; a failure of it, a ToolError
// or any other exception (a shortage of memory), or a failed write to standard output, is reported
// alone (exit status 1). Messages go to standard error after "NAME: ".
int run_tool(const ToolText& tool, int argc, char** argv,
             const std::function<void(const CommandLine&)>& parse,
             const std::function<int()>& work);

}  // namespace ucntools
