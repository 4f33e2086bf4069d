#include "support/extraction_run.h"

#include "app/driver.h"
#include "console/name_field.h"
#include "report/statements.h"
#include "report/units.h"
#include "support/fake_streams.h"

namespace finalcon::testing {

ExtractionRun run_extraction_on(Disk& disk, const std::string& input_path,
                                const std::string& output_path, Style style, GridSize grid,
                                ScanMode mode, Layers layers) {
  FakeStreams streams;
  Console console(streams);
  ConsoleOutput out(console);
  Unit in_unit(disk, unit::kInputFile);
  Unit out_unit(disk, unit::kOutputFile);
  ExtractionRun r;
  bool failed = false;
  try {
    in_unit.open(make_name_field(input_path), style, statement::kOpenInput, IfMissing::kFail);
    out_unit.open(make_name_field(output_path), style, statement::kOpenOutput, IfMissing::kCreate,
                  &in_unit);
    const ExtractionResult result = layers == Layers::kGiven
                                        ? extract_final_grid(out, in_unit, out_unit, grid, mode)
                                        : run_extraction(in_unit, out_unit, grid, mode, layers);
    r.warnings = result.warnings;
    switch (result.end) {
      case ExtractionEnd::kWritten:
        r.end = "written";
        break;
      case ExtractionEnd::kMemoryShortage:
        r.end = "memory";
        break;
      case ExtractionEnd::kInconsistent:
        r.end = "inconsistent";
        break;
    }
  } catch (const Failure& f) {
    failed = true;
    r.end = f.message;
    r.severity = f.severity;
    r.statement = f.statement;
  }
  if (auto failure = out.finish()) r.finishing.push_back(*failure);
  const EndingReport report = [&](const Failure& f) { r.finishing.push_back(f.message); };
  in_unit.finish(report);
  out_unit.finish(report, failed || !r.finishing.empty() ? RunEnd::kFailed : RunEnd::kNormal);
  r.console = streams.output();
  return r;
}

}  // namespace finalcon::testing
