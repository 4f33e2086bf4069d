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
  Unit output_unit(disk, unit::kOutputFile);

  std::vector<std::string> warnings;
  termination.run_guarded([&] {
    ExtractionResult result = drive_run(output, input, input_unit, output_unit, interrupts);
    warnings = std::move(result.warnings);
    if (const auto severity = severity_of(result.end)) termination.stop_with(*severity);
  });
  int status =
      termination.end_run({[&](const EndingReport& report) { input_unit.finish(report); },
                           [&](const EndingReport& report) { output_unit.finish(report); }});
  // The warnings are of a restart file that is complete: none after a failure, which leaves none.
  if (status == 0 && !warnings.empty()) status = termination.warn(warnings);
  if (interrupts != nullptr) interrupts->end_as_held();
  return status;
}

}  // namespace finalcon
