// The names of the layered initial-concentration files (one file per layer, written by finalcon
// --layered and checked by ucndump --check-restart --layered): the one rule both take.
//
// A layered file's name is the output's with ".L<layer>" before its extension, the extension
// being the last component's part from its last dot on (a dot that starts the component does not
// begin one): restart.bin -> restart.L1.bin, run.d/restart -> run.d/restart.L1, a/.hidden ->
// a/.hidden.L1. Both '/' and '\' end a component.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace finalcon {

// The name of layer `layer`'s file of the layered form written to `output`.
std::string layered_file_name(std::string_view output, std::int64_t layer);

}  // namespace finalcon
