// The extraction as a run performs it between the dialogue and the exit, on two named files:
// both units opened, the extraction run, standard output passed on, both units finished (the
// output's restart file put in its place only when nothing failed). Used by
// the extraction tests, the injected-fault tests and the extraction fuzz target.
#pragma once

#include <string>
#include <vector>

#include "extract/extraction.h"
#include "extract/restart_files.h"
#include "files/disk.h"
#include "files/unit.h"
#include "report/failure.h"

namespace finalcon::testing {

struct ExtractionRun {
  std::string end;  // "written", "memory", "inconsistent", or the failure's message line
  Severity severity = Severity::kSevere;  // of a failure
  int statement = 0;                      // of a failure
  std::string console;                    // what standard output received
  std::vector<std::string> warnings;      // after the write-out
  std::vector<std::string> finishing;     // what finishing the output and the files reported
  bool operator==(const ExtractionRun&) const = default;
};

// With Layers::kFromFile the extraction learns the layer count from the file (the grid's layer
// count a first guess), as the command line runs it, and prints nothing on standard output.
ExtractionRun run_extraction_on(Disk& disk, const std::string& input_path,
                                const std::string& output_path, Style style, GridSize grid,
                                ScanMode mode = ScanMode::kAuto, Layers layers = Layers::kGiven);

// The same with an input of `layout` written in the initial-concentration `form` (one record to
// `output_path`, or one file per layer named from it, extract/restart_files.h): the input unit
// in the layout's record style, each output in the raw style, replaced at the end as one. With
// Layers::kFromFile the layered files are those of the layers learnt, opened after the scan.
ExtractionRun run_initial_extraction_on(Disk& disk, const std::string& input_path,
                                        const std::string& output_path, Layout layout,
                                        RestartForm form, GridSize grid,
                                        ScanMode mode = ScanMode::kAuto,
                                        Layers layers = Layers::kGiven);

}  // namespace finalcon::testing
