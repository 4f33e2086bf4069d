/*
 * Builds the console objects and both file units, runs the extraction under the guard of
 * `termination`, then ends the run through one call. The units stand outside the guarded lambda
 * because the ending still has to finish them afterwards.
 */
#include "app/run.h"

#include "app/driver.h"
#include "console/termination.h"
#include "report/units.h"

namespace finalcon {

int run(Streams& streams, Disk& disk, Interrupts* interrupts) {
  Console console(streams);
  ConsoleOutput output(console);
  ConsoleInput input(console, output);
  Termination termination(console, output);
  Unit input_unit(disk, unit::kInputFile);
  Unit output_unit(disk, unit::kOutputFile);

  termination.run_guarded([&] {
    const ExtractionEnd end = drive_run(output, input, input_unit, output_unit, interrupts);
    if (const auto severity = severity_of(end)) termination.stop_with(*severity);
  });
  const int status =
      termination.end_run({[&](const EndingReport& report) { input_unit.finish(report); },
                           [&](const EndingReport& report) { output_unit.finish(report); }});
  // Comes after end_run(), since a process ended here would leave the files unfinished.
  if (interrupts != nullptr) interrupts->end_as_held();
  return status;
}

}  // namespace finalcon
