// The tools' command lines and the frame of their main. Options follow the standard syntax:
// `--name VALUE` and `--name=VALUE`, flags `--name` (which take no value), `--` ending the
// options; options and operands in any order. A word that begins with '-' is an option unless it
// is '-' alone or a negative number ('-' and a digit, or '-.' and a digit): such a word is an
// operand, or an option's value; an option word never is a value. Any operand may follow `--`.
// Names are whole: no abbreviation is taken, but an unknown option is named with the option
// nearest to it. The platform's own ways of asking for help (on Windows `/?` and `-?`) are
// --help before `--`.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/grid_size.h"
#include "format/pair_geometry.h"
#include "tool_error.h"

namespace ucntools {

struct OptionSpec {
  const char* name;  // "--style"
  bool takes_value;
  const char* short_name = nullptr;  // "-h"
};

// A tool's command line as parsed.
class CommandLine {
 public:
  // Every value given to the option, in the order given; a flag has one empty value for each
  // time it is given. Nothing when it was not given.
  const std::vector<std::string>& values(const std::string& option) const;
  bool given(const std::string& option) const { return !values(option).empty(); }
  // The value given last, if any: an option that takes one value takes the last one given.
  std::optional<std::string> last(const std::string& option) const;
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  friend CommandLine parse_command_line(const std::vector<std::string>& arguments,
                                        std::span<const OptionSpec> options);
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> operands_;
};

// The arguments after the program's name, parsed against `options`. The first fault of the line
// throws a ToolError: an option without its value ("--style needs a value"), a flag with one
// ("--exact takes no value, not 'yes'"), an unknown option ("unknown option --stlye; did you
// mean --style?"); none does when --help is given (the frame below shows the help then).
CommandLine parse_command_line(const std::vector<std::string>& arguments,
                               std::span<const OptionSpec> options);

// Helpers for the tools' own checks: a whole decimal integer in [low, high] (digits after an
// optional sign: "3", "+3", "-3", "03"), a style given to `option`, and the grid operands NCOL
// and NROW.
std::int64_t parse_integer(std::string_view text, const char* what, std::int64_t low,
                           std::int64_t high);
finalcon::Style parse_style(std::string_view text, const char* option);
finalcon::LayerGrid parse_grid(std::string_view columns, std::string_view rows);

// What a tool's frame shows: its name, its usage lines and its help, and its options (--help and
// --version come with the frame).
struct ToolText {
  const char* name;
  const char* usage;
  const char* help;
  std::span<const OptionSpec> options;
};

// The frame of a tool's main: --help prints the usage and the help and exits 0, --version the
// tool's name and version; a ToolError of parsing or of `parse` is reported with the usage (exit
// status 2). Then `work` gives the exit status; a failure of it, a ToolError or any other
// exception (a shortage of memory), or a failed write to standard output, is reported alone (exit
// status 1). Messages go to standard error after "NAME: ".
int run_tool(const ToolText& tool, int argc, char** argv,
             const std::function<void(const CommandLine&)>& parse,
             const std::function<int()>& work);

}  // namespace ucntools
