// The run driver: the banner, the four questions, the two opens and the extraction.
#pragma once

#include "app/interrupts.h"
#include "console/console_input.h"
#include "console/console_output.h"
#include "extract/extraction.h"
#include "files/unit.h"

namespace finalcon {

inline constexpr std::string_view kDefaultInputName = "PLUV001.UCN";
inline constexpr std::string_view kDefaultOutputName = "RESTART.UCN";

// Runs the dialogue and the extraction. Returns at a normal stop; a failure raises its report.
// `interrupts`, when given, are held from the first write to a regular output file on.
void drive_run(ConsoleOutput& output, ConsoleInput& input, Unit& input_unit, Unit& output_unit,
               Interrupts* interrupts = nullptr);

enum class ExtractionEnd { kWritten, kMemoryShortage, kInconsistent };

// Runs the extraction's steps on the two open units and prints the memory-shortage or the
// inconsistency message when it ends early; `interrupts`, when given, are held during the
// write-out to a regular output file. A failure raises its report.
ExtractionEnd extract_final_grid(ConsoleOutput& output, Unit& input_unit, Unit& output_unit,
                                 const GridSize& grid, Interrupts* interrupts = nullptr,
                                 ScanMode mode = ScanMode::kAuto);

}  // namespace finalcon
