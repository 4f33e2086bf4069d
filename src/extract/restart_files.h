// The files a restart is written to, by its form: the classic restart file of the input's style,
// or the double-precision (newer generation) initial-concentration form, one record in one file
// or one file per layer; their names, and the block of the model's initial-conditions input that
// reads them.
//
// A layered file's name is the output's with ".L<layer>" before its extension, the extension
// being the last component's part from its last dot on (a dot that starts the component does not
// begin one): restart.bin -> restart.L1.bin, run.d/restart -> run.d/restart.L1. Both '/' and '\'
// end a component.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace finalcon {

enum class RestartForm { kClassic, kInitialRecord, kInitialLayered };

// The name of layer `layer`'s file of the layered form written to `output`.
std::string layered_file_name(std::string_view output, std::int32_t layer);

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
