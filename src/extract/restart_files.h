// The files a restart is written to, by its form: the classic restart file of the input's style,
// or the double-precision (newer generation) initial-concentration form, one record in one file
// or one file per layer; their names, and the block of the model's initial-conditions input that
// reads them.
// The layered files are named by format/layer_file_name.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/layer_file_name.h"

namespace finalcon {

enum class RestartForm { kClassic, kInitialRecord, kInitialLayered };

// The files of `form` written to `output` for `layers` layers, in layer order.
std::vector<std::string> restart_file_names(std::string_view output, RestartForm form,
                                            std::int32_t layers);

// The initial-conditions block that reads the initial-concentration files `names` (one, or one
// per layer for the layered form), one line each, ending in a newline:
//   BEGIN GRIDDATA
//     STRT            (STRT LAYERED for the layered form)
//       OPEN/CLOSE restart.bin (BINARY)
//   END GRIDDATA
// A name with a blank or a quote is given between single quotes (a quote in it doubled).
std::string griddata_block(const std::vector<std::string>& names, bool layered);

}  // namespace finalcon
