// The command-line form's arguments as parsed (app/command_arguments.h): the layout, the style and
// the options beside them, the value given last taken, and the faults of the layout's words.

#include "app/command_arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace finalcon {
namespace {

using Words = std::vector<std::string>;

TEST(CommandArguments, TheLayoutIsClassicOrDoubleAndTheDoubleOneTakesNoStyle) {
  struct Case {
    Words words;
    std::optional<LayoutName> layout;
    std::optional<Style> style;
    bool for_double = false;
    bool layered = false;
  };
  const Case cases[] = {
      {{"in", "out"}, std::nullopt, std::nullopt},
      {{"--layout", "classic", "in", "out"}, LayoutName::kClassic, std::nullopt},
      {{"--layout=double", "in", "out"}, LayoutName::kDouble, std::nullopt},
      {{"in", "--layout", "double", "out"}, LayoutName::kDouble, std::nullopt},
      {{"--layout", "classic", "--style", "2", "in", "out"}, LayoutName::kClassic, Style::kRaw},
      {{"--style", "1", "in", "out"}, std::nullopt, Style::kRecordFramed},
      // The value given last is the one taken: a double layout named last refuses the style,
      // a classic one named last takes it.
      {{"--layout", "double", "--layout", "classic", "--style", "1", "in", "out"},
       LayoutName::kClassic,
       Style::kRecordFramed},
      {{"--layout", "classic", "--layout=double", "in", "out"}, LayoutName::kDouble, std::nullopt},
      // --for mf6 and --layered go with either layout.
      {{"--layout", "double", "--for", "mf6", "--layered", "in", "out"},
       LayoutName::kDouble,
       std::nullopt,
       true,
       true},
      {{"--layout", "classic", "--for", "mf6", "in", "out"},
       LayoutName::kClassic,
       std::nullopt,
       true},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& word : c.words) shown += word + " ";
    SCOPED_TRACE(shown);
    const CommandArguments a = parse_command_arguments(c.words);
    EXPECT_EQ(a.layout, c.layout);
    EXPECT_EQ(a.style, c.style);
    EXPECT_EQ(a.for_double, c.for_double);
    EXPECT_EQ(a.layered, c.layered);
    EXPECT_EQ(a.input, "in");
    EXPECT_EQ(a.output, "out");
  }
  const std::pair<Words, std::string> faults[] = {
      {{"--layout", "Double", "in", "out"}, "--layout must be classic or double, not 'Double'"},
      {{"--layout", "single", "in", "out"}, "--layout must be classic or double, not 'single'"},
      {{"--layout", "-", "in", "out"}, "--layout must be classic or double, not '-'"},
      {{"--layout", "--style", "2", "in", "out"}, "--layout needs a value"},
      {{"--layout", "double", "--style", "2", "in", "out"},
       "--style goes with the classic layout: a double-precision stream file has no record "
       "styles"},
      {{"--style", "1", "--layout", "classic", "--layout", "double", "in", "out"},
       "--style goes with the classic layout: a double-precision stream file has no record "
       "styles"},
      {{"--layuot=double", "in", "out"}, "unknown option --layuot; did you mean --layout?"},
      {{"--layouts", "double", "in", "out"}, "unknown option --layouts; did you mean --layout?"},
  };
  for (const auto& [words, message] : faults) {
    SCOPED_TRACE(message);
    try {
      parse_command_arguments(words);
      ADD_FAILURE() << "no fault";
    } catch (const ArgumentError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // --help wins over a fault of the layout.
  EXPECT_TRUE(parse_command_arguments({"--layout", "single", "--help"}).help);
}

}  // namespace
}  // namespace finalcon
