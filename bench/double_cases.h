// The cases of the program on double-precision stream files (52-byte headers, 64-bit values, as the
// newer model generation writes them) beside the classic files of the same grids, on the shapes
// of the shape cases. Each round runs, on the double-precision file of a shape, `finalcon --quiet
// IN OUT`, `finalcon --quiet --layered IN OUT` (one file per layer) and cat FILE > /dev/null in
// turn; and on the classic file of that shape `finalcon --quiet IN OUT` and cat FILE in turn: the
// two files in turn too, so that both ratios to cat are taken in the same minutes of the machine.
// The classic file is record-framed, as in the shape cases; the smallest shape has a case beside
// its raw file as well. Each case runs once with all processors and once with this process, and
// so every command, pinned to processors 0 and 1; for the settings' pairs of rounds. The command
// line is the only form that reads the double layout, so no case runs the dialogue, and none runs
// a baseline build. Used from the benchmark's one thread.
#pragma once

#include <vector>

#include "options.h"
#include "results.h"
#include "work_files.h"

namespace bench {

// Registers the cases of the shapes that settings.shapes names (as the shape cases take it),
// running builds.program. Returns false, registering nothing, for a name it does not know.
bool register_double_cases(const Settings& settings, const Builds& builds);

// The double-precision cases registered, in order, with the runs of those that ran.
const std::vector<DoubleCase>& double_cases();

}  // namespace bench
