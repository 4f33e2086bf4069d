// The cases on the file of the settings' grid, each repeated for at least 2 s:
//   regular_style1, regular_style2, regular_style1_twice_the_times   the program on a regular
//       file (both styles, and the file with twice the saved times), writing a regular output
//       file; with a baseline build, each round the program, the baseline and cat FILE in turn;
//   cat         cat FILE > /dev/null, the cost of reading the file once;
//   fifo_style2 the program reading the raw file through a FIFO that cat fills;
//   cat_pipe    cat FILE | cat > /dev/null, the cost of moving it through a pipe.
// Each iteration's time is the program's (or cat's) from the launcher; the FIFO's and the pipe's
// are those of the whole iteration. Used from the benchmark's one thread.
#pragma once

#include <map>
#include <string>

#include "options.h"
#include "results.h"
#include "work_files.h"

namespace bench {

// Registers the cases above with the benchmark library, in that order; the regular cases run
// `builds`.
void register_file_cases(const Settings& settings, const Builds& builds);

// The rounds of each regular case that ran in turn with a baseline build, by case name.
const std::map<std::string, InTurnRuns>& regular_in_turn();

}  // namespace bench
