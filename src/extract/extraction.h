// The final-grid extraction: the program's work proper.
//
// Reserves the final grid, scans the input unit pair by pair letting each layer's values
// overwrite that layer's slot, writes one header and one values record for every layer
// 1..layer_count to the output unit (every header carrying the first seven fields of the last
// header read), and releases the grid. Ends early with its message when the grid cannot be
// reserved or a header does not fit the entered grid size; a failure on a file raises its report.
//
// On a regular input file with layers of a transfer buffer or more, the scan reads every header
// but passes over each values record after checking it as a read would, remembering where it
// lies; once the scan has ended, only the last values record of each layer is read, straight into
// its slot. Where the disk allows reads on several threads, helper threads read the headers'
// bytes ahead of the scan and load the predicted final arrays while it runs; the scan checks
// every prediction. Output, messages and outcomes are those of the plain sequential scan.
#pragma once

#include <cstdint>
#include <functional>

#include "console/console_output.h"
#include "files/unit.h"

namespace finalcon {

struct GridSize {
  std::int32_t column_count = 0;
  std::int32_t row_count = 0;
  std::int32_t layer_count = 0;
};

enum class ExtractionEnd { kWritten, kMemoryShortage, kInconsistent };

// kAuto picks the scan, and the helper threads of a skip-ahead scan, by what pays; the others
// force one kind (for comparison): kSkipAhead on the calling thread alone, kSkipAheadHelped with
// the read-ahead and the early loads whatever the file's size.
enum class ScanMode { kAuto, kSequential, kSkipAhead, kSkipAheadHelped };

// `at_write_out`, if given, runs once the scan has ended, just before the first record is written.
ExtractionEnd run_extraction(Unit& input, Unit& output, const GridSize& grid,
                             ConsoleOutput& console, ScanMode mode = ScanMode::kAuto,
                             const std::function<void()>& at_write_out = {});

}  // namespace finalcon
