/*
 * Asks the questions of a run, opens the two units and turns the way the extraction ends into a
 * result. drive_run gathers names, style and grid, then hands the open units to
 * extract_final_grid, which calls run_extraction and prints a message when that ended early.
 * run_extraction takes no console, so a caller without a dialogue can use it as well.
 */
#include "app/driver.h"

#include <cstdint>

#include "format/pair_geometry.h"
#include "report/messages.h"
#include "report/statements.h"

namespace finalcon {
namespace {

NameField name_or_default(NameField name, std::string_view default_name) {
  return is_blank(name) ? make_name_field(default_name) : name;
}

}  // namespace

std::optional<Severity> severity_of(ExtractionEnd end) {
  // The switch has no default label, so a compiler can warn when an end is added without a
  // severity.
  switch (end) {
    case ExtractionEnd::kMemoryShortage:
      return message::kMemoryShortage.severity;
    case ExtractionEnd::kInconsistent:
      return message::kInconsistency.severity;
    case ExtractionEnd::kWritten:
      break;
  }
  return std::nullopt;
}

ExtractionResult run_extraction(Unit& input_unit, Unit& output_unit, const GridSize& grid,
                                ScanMode mode, Layers layers) {
  Extraction extraction(input_unit, output_unit, grid, mode, layers);
  ExtractionResult result;
  // Room is made before anything is scanned, so on this return the pairs, the last header and the
  // layer count keep their initial values.
  if (!extraction.reserve()) {
    result.end = ExtractionEnd::kMemoryShortage;
    return result;
  }
  const ScanEnd scanned = extraction.scan();
  // Taken before the end of the scan is judged, so that an early end also tells how far the
  // reading came.
  result.pairs = extraction.pairs_read();
  result.last = extraction.last_header();
  if (scanned != ScanEnd::kScanned) {
    // Whatever is neither kScanned nor kMisfit counts as a memory shortage, so a new ScanEnd value
    // would land there too.
    result.end =
        scanned == ScanEnd::kMisfit ? ExtractionEnd::kInconsistent : ExtractionEnd::kMemoryShortage;
    result.misfit = extraction.misfit();
    return result;
  }
  // Reached only after a complete scan; `end` still holds its initial kWritten. The warnings are
  // fetched afterwards because they describe what was written.
  extraction.write_out();
  result.layer_count = extraction.layer_count();
  result.warnings = extraction.warnings();
  return result;
}

ExtractionResult extract_final_grid(ConsoleOutput& output, Unit& input_unit, Unit& output_unit,
                                    const GridSize& grid, ScanMode mode) {
  ExtractionResult result = run_extraction(input_unit, output_unit, grid, mode);
  if (result.end == ExtractionEnd::kMemoryShortage) {
    output.print(message::kMemoryShortage.records, message::kMemoryShortage.statement);
  } else if (result.end == ExtractionEnd::kInconsistent) {
    output.print(message::kInconsistency.records, message::kInconsistency.statement);
  }
  return result;
}

ExtractionResult drive_run(ConsoleOutput& output, ConsoleInput& input, Unit& input_unit,
                           Unit& output_unit) {
  output.print({" Finalcon - extract final concentrations from a UCN file for a restart run.", ""},
               statement::kBanner);

  output.print({" Enter name of unformatted concentration file (default is PLUV001.UCN): "},
               statement::kInputNamePrompt);
  NameField name =
      name_or_default(input.read_name_line(statement::kReadInputName), kDefaultInputName);

  // Starts as 0, which is no style, so the loop ends only once a 1 or a 2 has been stored.
  std::int32_t file_style = 0;
  for (;;) {
    output.print({" Specify style of the unformatted file;",
                  " enter 1 for [VF/LF95-style Unformatted]; 2 for [True Binary]: "},
                 statement::kStylePrompt);
    std::int32_t* const style_target[] = {&file_style};
    input.read_integers(style_target, statement::kReadStyle);
    if (file_style == 1 || file_style == 2) break;
    output.print({" Invalid file style specified. Enter 1 or 2 Only."}, statement::kInvalidStyle);
  }
  // The cast takes the answer as the enumerator's value, so Style must keep the numbers that the
  // prompt offers.
  const Style style = static_cast<Style>(file_style);

  // A name that names no file is reported, not created: a mistyped name must not give a restart
  // file of nothing, written over the one that the output name may name.
  input_unit.open(name, style, statement::kOpenInput, IfMissing::kFail);

  output.print({" Enter name of the output file (default is RESTART.UCN): "},
               statement::kOutputNamePrompt);
  // `name` can be reused because the input is already open. The output gets the input's style
  // without being asked for one.
  name = name_or_default(input.read_name_line(statement::kReadOutputName), kDefaultOutputName);
  // The model's own file is never the output: the run would replace what it reads.
  output_unit.open(name, style, statement::kOpenOutput, IfMissing::kCreate, &input_unit);

  output.print({" Enter number of columns, rows and layers: "}, statement::kGridSizePrompt);
  GridSize grid;
  // The order of the targets is the order of the question: answers 10, 20 and 3 mean 10 columns,
  // 20 rows and 3 layers.
  std::int32_t* const grid_targets[] = {&grid.column_count, &grid.row_count, &grid.layer_count};
  input.read_integers(grid_targets, statement::kReadGridSize);

  return extract_final_grid(output, input_unit, output_unit, grid);
}

}  // namespace finalcon
