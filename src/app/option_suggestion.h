// The option that a user most likely meant by an unknown one: a misspelt name ("--stlye"), or the
// start of one ("--ex"). Pure, on every platform.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace finalcon {

// The name in `known` ("--style") closest to `unknown` ("--stlye", "-style", "--stlye=2"), or an
// empty string when none is close: its start, or within one edit (a letter added, left out,
// changed, or two neighbours swapped) for names of up to four letters and two edits for longer
// ones.
std::string nearest_option(std::string_view unknown, std::span<const std::string> known);

}  // namespace finalcon
