#include "extract/extraction.h"

namespace finalcon {

ExtractionEnd run_extraction(Unit& input, Unit& output, const GridSize& grid,
                             ConsoleOutput& console) {
  (void)input;
  (void)output;
  (void)grid;
  (void)console;
  return ExtractionEnd::kWritten;
}

}  // namespace finalcon
