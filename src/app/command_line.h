// Command lines of the program and the tools, in one syntax: `--name VALUE` and `--name=VALUE`,
// flags `--name` (which take no value), `--` ending the options; options and operands in any
// order. A word that begins with '-' is an option unless it is '-' alone or a negative number ('-'
// and a digit, or '-.' and a digit): such a word is an operand, or an option's value; an option
// word never is a value. Any operand may follow `--`. Names are whole: no abbreviation is taken,
// but an unknown option is named with the option nearest to it (option_suggestion.h). The
// platform's own ways of asking for help (program_arguments.h: on Windows `/?` and `-?`) are
// --help before `--`.
//
// Plain functions without state; the faults of a line are ArgumentErrors, whose text the caller
// shows after its own name ("finalcon: unknown option --stlye; did you mean --style?").
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace finalcon {

// A fault of the arguments: its text is the whole message for the user, after the program's name.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  const char* name;  // "--style"
  bool takes_value;
  const char* short_name = nullptr;  // "-h"
};

// A command line as parsed.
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
// throws an ArgumentError: an option without its value ("--style needs a value"), a flag with one
// ("--exact takes no value, not 'yes'"), an unknown option ("unknown option --stlye; did you
// mean --style?"); none does when --help is among `options` and given (the caller shows the help
// then).
CommandLine parse_command_line(const std::vector<std::string>& arguments,
                               std::span<const OptionSpec> options);

// A whole decimal integer in [low, high] (digits after an optional sign: "3", "+3", "-3", "03");
// else an ArgumentError: "--layers must be an integer from 1 to 2147483647, not 'x'".
std::int64_t parse_integer(std::string_view text, const char* what, std::int64_t low,
                           std::int64_t high);

}  // namespace finalcon
