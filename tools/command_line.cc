/*
 * Turns a tool's argument words into option values and operands, and runs the tool around them.
 * run_tool adds the frame's options to the tool's own, has parse_command_line sort the words with
 * CLI11, answers --help and --version itself, and otherwise calls `parse` and then `work`. CLI11's
 * errors become ToolErrors, the type that the integer, style and grid helpers throw too. A
 * ToolError up to the end of `parse` gives status 2, a failure from `work` on gives 1.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "format/grid_size.h"
#include "format/pair_geometry.h"
#include "option_suggestion.h"
#include "tool_platform.h"

namespace ucntools {

using finalcon::is_layer_grid;
using finalcon::kMostRecordValues;
using finalcon::LayerGrid;
using finalcon::Style;
namespace {

// values() returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<std::string> kNone;

constexpr OptionSpec kFrameOptions[] = {{"--help", false, "-h"}, {"--version", false}};

// The option that an error of CLI11 names at its start ("--style: 1 required TEXT missing").
std::string option_named_by(const std::string& message) {
  const std::size_t colon = message.find(':');
  return colon == std::string::npos ? std::string() : message.substr(0, colon);
}

}  // namespace

const std::vector<std::string>& CommandLine::values(const std::string& option) const {
  const auto found = values_.find(option);
  return found == values_.end() ? kNone : found->second;
}

std::optional<std::string> CommandLine::last(const std::string& option) const {
  const std::vector<std::string>& given = values(option);
  if (given.empty()) return std::nullopt;
  return given.back();
}

CommandLine parse_command_line(const std::vector<std::string>& arguments,
                               std::span<const OptionSpec> options) {
  CLI::App app;
  app.set_help_flag();  // the tools' frame shows their own help
  app.allow_extras();
  // Options are --name on Windows too: a name such as /data/run.ucn is a file's.
  app.allow_windows_style_options(false);
  CommandLine line;
  std::vector<std::string> names;
  for (const OptionSpec& given : options) {
    const std::string name =
        given.short_name ? std::string(given.short_name) + "," + given.name : given.name;
    names.push_back(given.name);
    // CLI11 keeps a reference to this vector and fills it while parsing. A std::map does not move
    // its elements on insertion, so the references of earlier options stay valid as later ones are
    // added.
    std::vector<std::string>& values = line.values_[given.name];
    if (given.takes_value) {
      // A vector option would otherwise go on taking the words after its value: in `--style 1
      // run.ucn` the file name has to stay an operand.
      app.add_option(name, values)->allow_extra_args(false);
    } else {
      app.add_flag_function(name, [&values](std::int64_t count) {
        // A flag given twice becomes two empty strings, which is what given() looks for. The clamp
        // keeps a negative count from turning into a huge size.
        values.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
      });
    }
  }
  app.add_option("operands", line.operands_);
  // A flag takes no value (CLI11 would take --flag=yes or =no, and fail on any other word).
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    const std::size_t equals = argument.find('=');
    const std::string option = argument.substr(0, equals);
    const auto flag = std::ranges::find_if(
        options, [&](const OptionSpec& o) { return !o.takes_value && option == o.name; });
    if (equals != std::string::npos && flag != options.end()) {
      throw ToolError(option + " takes no value, not '" + argument.substr(equals + 1) + "'");
    }
  }
  // CLI11 expects a vector of arguments in reverse order, since it pops them off the back.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch& e) {
    // This handler has to precede the one for ParseError, its base class. The name counts only if
    // it is one of `names`; otherwise, as when the message has no colon, CLI11's own text is kept.
    const std::string option = option_named_by(e.what());
    if (std::ranges::find(names, option) != names.end()) throw ToolError(option + " needs a value");
    throw ToolError(e.what());
  } catch (const CLI::ParseError& e) {
    throw ToolError(e.what());
  } catch (const std::invalid_argument& e) {
    throw ToolError(std::string("an argument cannot be read: ") + e.what());
  }
  for (const std::string& extra : app.remaining()) {
    if (extra != "--") line.unknown_.push_back(extra);
  }
  if (!line.unknown_.empty() && !line.given("--help")) {
    const std::string& unknown = line.unknown_.front();
    std::string option = unknown.substr(0, unknown.find('='));
    // For --stlye=2 the name is --stlye. A word with only dashes before its '=', such as --=x, has
    // no name to show, so the whole word is reported.
    if (option.find_first_not_of('-') == std::string::npos) option = unknown;
    const std::string nearest = nearest_option(option, names);
    throw ToolError("unknown option " + option +
                    (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
  }
  return line;
}

std::int64_t parse_integer(std::string_view text, const char* what, std::int64_t low,
                           std::int64_t high) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so 12x yields 12 with `end` at the x
  // and is refused here. Empty text and a value beyond 64 bits come back as an error.
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    throw ToolError(std::string(what) + " must be an integer from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not '" + std::string(text) + "'");
  }
  return value;
}

Style parse_style(std::string_view text, const char* option) {
  if (text == "1") return Style::kRecordFramed;
  if (text == "2") return Style::kRaw;
  throw ToolError(std::string(option) + " must be 1 (record-framed) or 2 (raw), not '" +
                  std::string(text) + "'");
}

LayerGrid parse_grid(std::string_view columns, std::string_view rows) {
  // The upper bound makes each count fit in 32 bits before the cast; the grid as a whole is tested
  // afterwards.
  const LayerGrid grid = {static_cast<std::int32_t>(parse_integer(columns, "NCOL", 0, INT32_MAX)),
                          static_cast<std::int32_t>(parse_integer(rows, "NROW", 0, INT32_MAX))};
  if (!is_layer_grid(grid)) {
    throw ToolError("NCOL x NROW must not exceed " + std::to_string(kMostRecordValues) + " values");
  }
  return grid;
}

int run_tool(const ToolText& tool, int argc, char** argv,
             const std::function<void(const CommandLine&)>& parse,
             const std::function<int()>& work) {
  const std::string name = tool.name;
  auto report = [&](const std::string& message) {
    // Flushed first so that, where both streams share a terminal, the message follows the output
    // written before it.
    std::fflush(stdout);
    write_text(stderr, name + ": " + message + "\n");
  };
  try {
    std::vector<OptionSpec> options(tool.options.begin(), tool.options.end());
    options.insert(options.end(), std::begin(kFrameOptions), std::end(kFrameOptions));
    const CommandLine line = parse_command_line(command_line_arguments(argc, argv), options);
    if (line.given("--help")) {
      std::fputs(tool.usage, stdout);
      std::fputs(tool.help, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (line.given("--version")) {
      std::printf("%s (finalcon) %s\n", tool.name, UCNTOOLS_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // `line` ends with this block and `work` gets no arguments, so `parse` has to copy out
    // whatever the work needs.
    parse(line);
  } catch (const ToolError& e) {
    report(e.what());
    write_text(stderr, std::string(tool.usage) + "Try '" + name + " --help'.\n");
    return 2;
  } catch (const std::bad_alloc&) {
    report("not enough memory");
    return 1;
  }
  int status = 0;
  try {
    status = work();
    // What the listing wrote must have reached standard output.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      // ferror finds a write that failed earlier, when the last flush had nothing left to do. The
      // throw is caught below, so even a status of 0 from `work` becomes 1.
      throw ToolError(std::string("standard output: write failed: ") + std::strerror(errno));
    }
  } catch (const std::bad_alloc&) {
    report("not enough memory");
    return 1;
  } catch (const std::exception& e) {
    report(e.what());
    return 1;
  }
  return status;
}

}  // namespace ucntools
