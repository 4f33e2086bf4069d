/*
 * Puts a layer's number into a file name by string work alone, without touching the disk.
 */
#include "format/layer_file_name.h"

namespace finalcon {

std::string layered_file_name(std::string_view output, std::int64_t layer) {
  const std::size_t separator = output.find_last_of("/\\");
  const std::size_t component = separator == std::string_view::npos ? 0 : separator + 1;
  std::size_t dot = output.rfind('.');
  // In run.d/restart the dot at 3 lies before the component at 6.
  if (dot == std::string_view::npos || dot <= component) dot = output.size();
  return std::string(output.substr(0, dot)) + ".L" + std::to_string(layer) +
         std::string(output.substr(dot));
}

}  // namespace finalcon
