// The run driver: the banner, the four questions, the two opens and the extraction.
#pragma once

#include "app/interrupts.h"
#include "console/console_input.h"
#include "console/console_output.h"
#include "files/unit.h"

namespace finalcon {

inline constexpr std::string_view kDefaultInputName = "PLUV001.UCN";
inline constexpr std::string_view kDefaultOutputName = "RESTART.UCN";

// Runs the dialogue and the extraction. Returns at a normal stop; a failure raises its report.
// `interrupts`, when given, are held from the first write to a regular output file on.
void drive_run(ConsoleOutput& output, ConsoleInput& input, Unit& input_unit, Unit& output_unit,
               Interrupts* interrupts = nullptr);

}  // namespace finalcon
