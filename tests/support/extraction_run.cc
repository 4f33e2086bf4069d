/*
 * Runs a whole extraction against a given disk and in-memory standard streams, and gathers its
 * outcome into one ExtractionRun that tests can compare. Both entry points create the input unit
 * themselves and hand run_units a body that opens the files, extracts and records how it ended.
 * run_units turns a raised Failure into fields of the result, then finishes standard output, the
 * input and the outputs, in that order. The units belong to the entry points, so they outlast the
 * body and can still be finished after it fails.
 */
#include "support/extraction_run.h"

#include <functional>
#include <memory>

#include "app/driver.h"
#include "console/name_field.h"
#include "report/statements.h"
#include "report/units.h"
#include "support/fake_streams.h"

namespace finalcon::testing {
namespace {

// Runs `body` as a run does between the dialogue and the exit: a failure it raises ends it;
// then standard output, the input and every output are finished, the outputs put in their places
// only when nothing failed.
ExtractionRun run_units(Unit& in_unit, const std::vector<Unit*>& outputs,
                        const std::function<void(ConsoleOutput&, ExtractionRun&)>& body) {
  FakeStreams streams;
  Console console(streams);
  ConsoleOutput out(console);
  ExtractionRun r;
  bool failed = false;
  try {
    body(out, r);
  } catch (const Failure& f) {
    failed = true;
    r.end = f.message;
    r.severity = f.severity;
    r.statement = f.statement;
  }
  if (auto failure = out.finish()) r.finishing.push_back(*failure);
  const EndingReport report = [&](const Failure& f) { r.finishing.push_back(f.message); };
  in_unit.finish(report);
  // Settled only after standard output and the input are finished, so a failure reported by either
  // also counts against the outputs. An end of "memory" or "inconsistent" raises no Failure and by
  // itself leaves this at kNormal.
  const RunEnd end = failed || !r.finishing.empty() ? RunEnd::kFailed : RunEnd::kNormal;
  for (Unit* unit : outputs) unit->finish(report, end);
  r.console = streams.output();
  return r;
}

const char* end_name(ExtractionEnd end) {
  switch (end) {
    case ExtractionEnd::kMemoryShortage:
      return "memory";
    case ExtractionEnd::kInconsistent:
      return "inconsistent";
    case ExtractionEnd::kWritten:
      break;
  }
  return "written";
}

}  // namespace

ExtractionRun run_extraction_on(Disk& disk, const std::string& input_path,
                                const std::string& output_path, Style style, GridSize grid,
                                ScanMode mode, Layers layers) {
  Unit in_unit(disk, unit::kInputFile);
  Unit out_unit(disk, unit::kOutputFile);
  return run_units(in_unit, {&out_unit}, [&](ConsoleOutput& out, ExtractionRun& r) {
    in_unit.open(make_name_field(input_path), style, statement::kOpenInput, IfMissing::kFail);
    out_unit.open(make_name_field(output_path), style, statement::kOpenOutput, IfMissing::kCreate,
                  &in_unit);
    const ExtractionResult result = layers == Layers::kGiven
                                        ? extract_final_grid(out, in_unit, out_unit, grid, mode)
                                        : run_extraction(in_unit, out_unit, grid, mode, layers);
    r.warnings = result.warnings;
    r.end = end_name(result.end);
  });
}

ExtractionRun run_initial_extraction_on(Disk& disk, const std::string& input_path,
                                        const std::string& output_path, Layout layout,
                                        RestartForm form, GridSize grid, ScanMode mode,
                                        Layers layers) {
  Unit in_unit(disk, unit::kInputFile);
  std::vector<std::unique_ptr<Unit>> units;
  // Filled while the body runs: run_units holds this vector by reference, so its last loop
  // finishes the outputs listed by then. The units sit behind pointers, so these addresses stay
  // valid when `units` grows.
  std::vector<Unit*> outputs;
  // The files of `count` layers (the one file of the one-record form), opened.
  auto open_outputs = [&](std::int32_t count) {
    for (const std::string& name : restart_file_names(output_path, form, count)) {
      units.push_back(std::make_unique<Unit>(disk, unit::kOutputFile));
      // Listed before it is opened, so that a unit whose open raises a Failure is still finished
      // with the others.
      outputs.push_back(units.back().get());
      outputs.back()->open(make_name_field(name), Style::kRaw, statement::kOpenOutput,
                           IfMissing::kCreate, &in_unit);
    }
  };
  // The layered files of layers learnt from the file are known after the scan only.
  const bool files_after_scan = form == RestartForm::kInitialLayered && layers == Layers::kFromFile;
  return run_units(in_unit, outputs, [&](ConsoleOutput&, ExtractionRun& r) {
    in_unit.open(make_name_field(input_path), record_style(layout), statement::kOpenInput,
                 IfMissing::kFail);
    if (!files_after_scan) open_outputs(grid.layer_count);
    Extraction extraction(in_unit, layout, grid, mode, layers);
    if (!extraction.reserve()) {
      // Returning here skips only the rest of the body; run_units still finishes the outputs
      // opened above.
      r.end = "memory";
      return;
    }
    const ScanEnd scanned = extraction.scan();
    if (scanned != ScanEnd::kScanned) {
      r.end = scanned == ScanEnd::kBeyondMemory ? "memory" : "inconsistent";
      return;
    }
    if (files_after_scan) open_outputs(extraction.layer_count());
    if (form == RestartForm::kInitialLayered) {
      for (std::int32_t k = 1; k <= extraction.layer_count(); ++k) {
        // Layers count from 1 and outputs from 0: with three layers, the last pass writes k = 3 to
        // outputs[2].
        extraction.write_initial_layer(*outputs[static_cast<std::size_t>(k - 1)], k);
      }
    } else {
      extraction.write_initial(*outputs.front());
    }
    r.end = "written";
    r.warnings = extraction.warnings();
  });
}

}  // namespace finalcon::testing
