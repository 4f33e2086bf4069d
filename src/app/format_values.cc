/*
 * Turns words of a command line into a style, a layout or a layer's grid, matching style and
 * layout words whole and in lower case. The caller passes the option's name, which opens the
 * message of the ArgumentError.
 */
#include "app/format_values.h"

#include <string>

#include "app/command_line.h"

namespace finalcon {

Style parse_style(std::string_view text, const char* option) {
  if (text == "1") return Style::kRecordFramed;
  if (text == "2") return Style::kRaw;
  throw ArgumentError(std::string(option) + " must be 1 (record-framed) or 2 (raw), not '" +
                      std::string(text) + "'");
}

LayoutName parse_layout(std::string_view text, const char* option) {
  if (text == "classic") return LayoutName::kClassic;
  if (text == "double") return LayoutName::kDouble;
  throw ArgumentError(std::string(option) + " must be classic or double, not '" +
                      std::string(text) + "'");
}

LayerGrid parse_grid(std::string_view columns, std::string_view rows) {
  const LayerGrid grid = {static_cast<std::int32_t>(parse_integer(columns, "NCOL", 0, INT32_MAX)),
                          static_cast<std::int32_t>(parse_integer(rows, "NROW", 0, INT32_MAX))};
  // Each number can keep its own limit while the two together ask for too many values, so the pair
  // is checked as well.
  if (!is_layer_grid(grid)) {
    throw ArgumentError("NCOL x NROW must not exceed " + std::to_string(kMostRecordValues) +
                        " values");
  }
  return grid;
}

}  // namespace finalcon
