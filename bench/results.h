// What the cases measured, as plain data: filled by the case families while they run, read by the
// report afterwards. Times are in seconds, one entry per round; peaks in KiB.
#pragma once

#include <vector>

#include "record_format.h"
#include "shape.h"

namespace bench {

// The runs of a case that runs the program, the baseline build (when there is one) and a
// yardstick command in turn, round after round.
struct InTurnRuns {
  std::vector<double> program, baseline, yardstick;
  std::vector<double> program_user, program_system;  // the program's processor time
  long peak_kib = 0;                                 // the program's
  long baseline_peak_kib = 0;
};

// A shape case: the program on the file of `shape` in `style`, in turn with cat FILE, with all
// processors and on two; and the command-line form (`finalcon --quiet IN OUT`, in `program`)
// beside the dialogue (in `baseline`) and cat FILE, with all processors.
struct ShapeCase {
  Shape shape;
  Style style;
  InTurnRuns all, two;
  InTurnRuns command_line;
};

// A double-precision case: on the double-precision stream file of `shape`, the command-line
// form `finalcon --quiet IN OUT` (in `program`), the same with --layered (in `baseline`) and cat
// FILE in turn; beside it, on the classic file of the same shape in `classic_style`, `finalcon
// --quiet IN OUT` and cat FILE in turn; with all processors and on two.
struct DoubleCase {
  Shape shape;
  Style classic_style;
  InTurnRuns double_all, classic_all;
  InTurnRuns double_two, classic_two;
};

// The times of one convert case and of the cp runs between them.
struct ConvertRuns {
  std::vector<double> convert, cp;
  long peak_kib = 0;  // ucnconvert's
};

}  // namespace bench
