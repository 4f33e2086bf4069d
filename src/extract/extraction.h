// The final-grid extraction: the program's work proper.
//
// Reserves the final grid (one block of column x row x layer values, each count below zero taken
// as zero), scans the input unit pair by pair letting each layer's values overwrite that layer's
// slot, writes one header and one values record for every layer 1..layer_count to the output
// unit, and releases the grid. Ends early, with its message and a normal stop, when the grid
// cannot be reserved or a header does not fit the entered grid size. Failures on the files raise
// their report.
#pragma once

#include <cstdint>

#include "console/console_output.h"
#include "files/unit.h"

namespace finalcon {

struct GridSize {
  std::int32_t column_count = 0;
  std::int32_t row_count = 0;
  std::int32_t layer_count = 0;
};

enum class ExtractionEnd { kWritten, kMemoryShortage, kInconsistent };

ExtractionEnd run_extraction(Unit& input, Unit& output, const GridSize& grid,
                             ConsoleOutput& console);

}  // namespace finalcon
