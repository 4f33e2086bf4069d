// The cases of ucnconvert on the file of the settings' grid, each run in turn with
// cp FILE COPY, so that both meet the same state of the machine (page cache, the writeback of
// earlier runs):
//   convert_style1_to_2, convert_style2_to_1          from one style to the other;
//   convert_style1_to_2_on_two_processors             the same, both pinned to processors 0 and 1;
//   convert_last_style1                               --last, the final arrays alone.
// Each runs for the settings' rounds. Used from the benchmark's one thread.
#pragma once

#include <map>
#include <string>

#include "options.h"
#include "results.h"

namespace bench {

// Registers the cases above with the benchmark library, in that order.
void register_convert_cases(const Settings& settings);

// The rounds of each convert case that ran, by case name.
const std::map<std::string, ConvertRuns>& convert_runs();

}  // namespace bench
