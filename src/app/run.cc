#include "app/run.h"

#include <string>
#include <utility>
#include <vector>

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

  std::vector<std::string> warnings;
  termination.run_guarded([&] {
    ExtractionResult result = drive_run(output, input, input_unit, output_unit);
    warnings = std::move(result.warnings);
    if (const auto severity = severity_of(result.end)) termination.stop_with(*severity);
  });
  // The restart file takes the output's place only at the end of a run that nothing failed in,
  // the finishing of standard output and of the input included.
  int status = termination.end_run(
      {[&](const EndingReport& report) { input_unit.finish(report); },
       [&](const EndingReport& report) {
         output_unit.finish(report, termination.failed() ? RunEnd::kFailed : RunEnd::kNormal);
       }});
  // The warnings are of a restart file that is complete: none after a failure, which leaves none.
  if (status == 0 && !warnings.empty()) status = termination.warn(warnings);
  return status;
}

}  // namespace finalcon
