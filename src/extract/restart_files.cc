/*
 * Names the files a restart is written to and builds the GRIDDATA text that refers to them, one
 * OPEN/CLOSE line per name in the order given.
 */
#include "extract/restart_files.h"

namespace finalcon {
namespace {

std::string model_input_name(const std::string& name) {
  if (name.find_first_of(" '\t") == std::string::npos) return name;
  std::string quoted = "'";
  // A quote inside the name is doubled: it's.bin becomes 'it''s.bin'.
  for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::vector<std::string> restart_file_names(std::string_view output, RestartForm form,
                                            std::int32_t layers) {
  // The other forms give one name whatever `layers` is; the layered form gives none for zero
  // layers.
  if (form != RestartForm::kInitialLayered) return {std::string(output)};
  std::vector<std::string> names;
  for (std::int32_t k = 1; k <= layers; ++k) names.push_back(layered_file_name(output, k));
  return names;
}

std::string griddata_block(const std::vector<std::string>& names, bool layered) {
  std::string block = "BEGIN GRIDDATA\n  STRT";
  block += layered ? " LAYERED\n" : "\n";
  for (const std::string& name : names) {
    block += "    OPEN/CLOSE " + model_input_name(name) + " (BINARY)\n";
  }
  return block + "END GRIDDATA\n";
}

}  // namespace finalcon
