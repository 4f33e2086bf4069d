// The run driver: the banner, the four questions, the two opens and the extraction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console_input.h"
#include "console/console_output.h"
#include "extract/extraction.h"
#include "files/unit.h"
#include "format/grid_size.h"
#include "report/failure.h"

namespace finalcon {

inline constexpr std::string_view kDefaultInputName = "PLUV001.UCN";
inline constexpr std::string_view kDefaultOutputName = "RESTART.UCN";

enum class ExtractionEnd { kWritten, kMemoryShortage, kInconsistent };

// How the extraction ended and, after the write-out, the warnings that tell which layers do not
// hold what the restart file's headers say (extraction.h: warnings()); what was written (the
// layers, the last header read, whose fields every header carries, and the pairs read); and the
// header at which the scan stopped early.
struct ExtractionResult {
  ExtractionEnd end = ExtractionEnd::kWritten;
  std::vector<std::string> warnings;
  std::int32_t layer_count = 0;
  LayerHeader last;
  std::int64_t pairs = 0;
  Misfit misfit;
};

// The exit status of a run that stopped after its extraction, which writes no report: none after
// the write-out; E after the inconsistency message (the answers do not fit the file), S after the
// memory-shortage message (the grid cannot be held). Neither of the two makes a restart file.
std::optional<Severity> severity_of(ExtractionEnd end);

// Runs the dialogue and the extraction. Returns how the extraction ended; a failure raises its
// report. The output's open refuses a name that names the input file.
ExtractionResult drive_run(ConsoleOutput& output, ConsoleInput& input, Unit& input_unit,
                           Unit& output_unit);

// Runs the extraction's steps on the two open units, the layer count given or, with
// Layers::kFromFile, the largest index of the input (`grid`'s layer count then a first guess). A
// failure raises its report. Both forms of the program run the extraction through this.
ExtractionResult run_extraction(Unit& input_unit, Unit& output_unit, const GridSize& grid,
                                ScanMode mode = ScanMode::kAuto, Layers layers = Layers::kGiven);

// The dialogue's extraction: run_extraction, and the memory-shortage or the inconsistency message
// printed when it ends early.
ExtractionResult extract_final_grid(ConsoleOutput& output, Unit& input_unit, Unit& output_unit,
                                    const GridSize& grid, ScanMode mode = ScanMode::kAuto);

}  // namespace finalcon
