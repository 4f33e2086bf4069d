/*
 * Sorts the words of a command line into option values and operands in one pass from left to
 * right, guided by the caller's option table. Values are filed under the option's long name
 * whichever spelling was used, and CommandLine reads them back by that name. The first fault is
 * held until the pass ends, since a later --help can still cancel it. parse_integer stands apart:
 * callers use it to turn a value's text into a checked number.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>

#include "app/option_suggestion.h"
#include "app/program_arguments.h"

namespace finalcon {
namespace {

// values() returns a reference, so a name outside the table needs an empty list that outlives the
// call.
const std::vector<std::string> kNone;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A word that begins with '-' and is neither '-' alone (standard input) nor a negative number
// ("-3", "-1,5", "-.5", "-2e3"): an option, or `--`. The option before such a word never takes
// it as its value.
bool is_option_word(std::string_view word) {
  if (word.size() < 2 || word[0] != '-') return false;
  // Only the start of the word is examined: "-.5" and "-1x" count as numbers, "-." as an option.
  // Whoever converts the value has to refuse "-1x".
  const bool number = is_digit(word[1]) || (word[1] == '.' && word.size() > 2 && is_digit(word[2]));
  return !number;
}

// The option that `name` ("--style", "-h") stands for, or nullptr.
const OptionSpec* option_named(std::string_view name, std::span<const OptionSpec> options) {
  const auto found = std::ranges::find_if(options, [&](const OptionSpec& o) {
    // The null test comes first because a string_view cannot be compared with a null pointer.
    return name == o.name || (o.short_name != nullptr && name == o.short_name);
  });
  return found == options.end() ? nullptr : &*found;
}

}  // namespace

const std::vector<std::string>& CommandLine::values(const std::string& option) const {
  const auto found = values_.find(option);
  return found == values_.end() ? kNone : found->second;
}

// Nullopt means not given; "--style=" yields an empty string instead.
std::optional<std::string> CommandLine::last(const std::string& option) const {
  const std::vector<std::string>& given = values(option);
  if (given.empty()) return std::nullopt;
  return given.back();
}

CommandLine parse_command_line(const std::vector<std::string>& arguments,
                               std::span<const OptionSpec> options) {
  CommandLine line;
  std::vector<std::string> names;
  for (const OptionSpec& option : options) {
    names.push_back(option.name);
    line.values_[option.name];
  }
  // Null when the table has no --help; the platform's help words then get no special treatment.
  const OptionSpec* const help = option_named("--help", options);
  // The first fault of the line; --help anywhere before `--` shows the help instead.
  std::optional<std::string> fault;
  auto found_fault = [&](std::string message) {
    if (!fault) fault = std::move(message);
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (options_ended) {
      line.operands_.push_back(word);
    } else if (help != nullptr && is_platform_help_word(word)) {
      line.values_[help->name].emplace_back();
    } else if (!is_option_word(word)) {
      line.operands_.push_back(word);
    } else if (word == "--") {
      options_ended = true;
    } else {
      const std::size_t equals = word.find('=');
      // In "--style=2" the '=' is at 7, leaving the name "--style" and the value "2". Without '='
      // the npos length takes the whole word. Later '=' signs stay in the value.
      const std::string name = word.substr(0, equals);
      const OptionSpec* const option = option_named(name, options);
      if (option == nullptr) {
        // "---" or "-=2" names nothing that a user could mean but the word itself.
        const std::string shown = name.find_first_not_of('-') == std::string::npos ? word : name;
        const std::string nearest = nearest_option(shown, names);
        found_fault("unknown option " + shown +
                    (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
        continue;
      }
      std::vector<std::string>& values = line.values_[option->name];
      if (!option->takes_value) {
        if (equals != std::string::npos) {
          found_fault(name + " takes no value, not '" + word.substr(equals + 1) + "'");
        } else {
          // The empty entry is what makes given() true for a flag.
          values.emplace_back();
        }
      } else if (equals != std::string::npos) {
        values.push_back(word.substr(equals + 1));
      } else if (i + 1 < arguments.size() && !is_option_word(arguments[i + 1])) {
        values.push_back(arguments[++i]);
      } else {
        found_fault(name + " needs a value");
      }
    }
  }
  if (fault && !line.given("--help")) throw ArgumentError(*fault);
  return line;
}

std::int64_t parse_integer(std::string_view text, const char* what, std::int64_t low,
                           std::int64_t high) {
  // Decimal digits after an optional sign; from_chars takes a '-' but no '+'.
  const bool plus = text.starts_with('+');
  const std::string_view number = plus ? text.substr(1) : text;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The digit test after '+' refuses "+-3", which from_chars would read as -3 once the sign is
  // stripped. The end test refuses "3x", and the error code covers empty text and overflow.
  if ((plus && (number.empty() || !is_digit(number[0]))) || error != std::errc{} ||
      end != number.data() + number.size() || value < low || value > high) {
    throw ArgumentError(std::string(what) + " must be an integer from " + std::to_string(low) +
                        " to " + std::to_string(high) + ", not '" + std::string(text) + "'");
  }
  return value;
}

}  // namespace finalcon
