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
  Unit output_unit(disk, unit::kOutputFile, interrupts);

  termination.run_guarded([&] {
    const ExtractionEnd end = drive_run(output, input, input_unit, output_unit);
    if (const auto severity = severity_of(end)) termination.stop_with(*severity);
  });
  // The restart file takes the output's place only at the end of a run that nothing failed in,
  // the finishing of standard output and of the input included.
  return termination.end_run({[&](const EndingReport& report) { input_unit.finish(report); },
                              [&](const EndingReport& report) {
                                output_unit.finish(report, termination.failed() ? RunEnd::kFailed
                                                                                : RunEnd::kNormal);
                              }});
}

}  // namespace finalcon
