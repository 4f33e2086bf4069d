// Whether files are the initial concentrations that the double-precision model generation reads
// (format/stream_header.h), as ucndump --check-restart checks them: one record of exactly
// initial_record_bytes(N) bytes whose header has m1 = N, m2 = m3 = 1; or, layered, one file for
// each layer 1 to L of initial_record_bytes(cells of a layer) bytes whose header has m1, m2 = the
// layer's grid and m3 = the layer, the saved-result fields (kstp, kper, pertim, totim, text) the
// same in every file. The model checks the size and nothing else of the header beyond reading
// it; the check asks the shape too, as the program writes it. Only the header and the size of a
// file are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/grid_size.h"
#include "format/stream_header.h"
#include "read/input_file.h"

namespace ucntools {

// What the files must be: one record of `cells` values (none: as many as the header's m1 says),
// or `layered` files of `layers` layers of `grid`.
struct InitialDemand {
  bool layered = false;
  std::optional<std::int64_t> cells;
  finalcon::LayerGrid grid;
  std::int64_t layers = 0;
};

class InitialCheck {
 public:
  explicit InitialCheck(const InitialDemand& demand) : demand_(demand) {}

  // Checks the one record `file` (from where it stands: its start); a failure to read it throws
  // a ToolError.
  void check(InputFile& file);
  // Checks the layered files that `name` names (format/layer_file_name.h, as finalcon --layered
  // names them); a file that cannot be opened or read is a failure of its layer.
  void check_layered(const std::string& name);

  // One line for each thing that does not hold; none when the files are a restart.
  const std::vector<std::string>& failures() const { return failures_; }
  // The line of a restart: "restart file: one record of N cells, time T" or "restart file:
  // L layers of N cells, time T" (T the first header's totim).
  std::string passed() const;

 private:
  // What one file must hold: `cells` values (none: the header's m1), and the shape m1 (none:
  // `cells`), m2, m3 in its header, of the layer `m3`.
  struct Shape {
    std::optional<std::int64_t> cells;
    std::optional<std::int64_t> m1;
    std::int64_t m2 = 1, m3 = 1;
  };
  // Checks one file; `what` begins its failures ("" or "layer 2 (restart.L2.bin): ").
  void check_file(InputFile& file, const std::string& what, const Shape& shape);

  InitialDemand demand_;
  std::vector<std::string> failures_;
  // The first header read, of the layer `first_layer_` (1 for one record), of `first_cells_` cells.
  std::optional<finalcon::StreamHeader> first_;
  std::int64_t first_layer_ = 1;
  std::int64_t first_cells_ = 0;
};

}  // namespace ucntools
