#include "extract/extraction.h"

#include "console/failure.h"
#include "extract/final_grid.h"
#include "extract/skip_ahead.h"
#include "files/record_layout.h"

namespace finalcon {
namespace {

bool fits_grid(const LayerHeader& header, const GridSize& grid) {
  return header.column_count == grid.column_count && header.row_count == grid.row_count &&
         header.layer_index >= 1 && header.layer_index <= grid.layer_count;
}

bool use_skip_ahead(ScanMode mode, const Unit& input, std::size_t layer_bytes) {
  if (input.info.kind != FileKind::kRegular || layer_bytes == 0) return false;
  if (mode == ScanMode::kAuto) return layer_bytes >= kTransferBufferBytes;
  return mode != ScanMode::kSequential;
}

}  // namespace

ExtractionEnd run_extraction(Unit& input, Unit& output, const GridSize& grid,
                             ConsoleOutput& console, ScanMode mode,
                             const std::function<void()>& at_write_out) {
  std::uint64_t grid_values = 0;
  FinalGrid final_grid;
  const std::size_t layer_values =
      grid.column_count > 0 && grid.row_count > 0
          ? static_cast<std::size_t>(grid.column_count) * static_cast<std::size_t>(grid.row_count)
          : 0;
  const std::size_t layer_count =
      grid.layer_count > 0 ? static_cast<std::size_t>(grid.layer_count) : 0;
  if (!grid_value_count(grid.column_count, grid.row_count, grid.layer_count, grid_values) ||
      !final_grid.reserve(grid_values == 0 ? 0 : layer_values,
                          grid_values == 0 ? 0 : layer_count)) {
    console.print({" STOP.  NOT ENOUGH MEMORY"}, statement::kMemoryShortage);
    return ExtractionEnd::kMemoryShortage;
  }

  const std::size_t layer_bytes = layer_values * kValueBytes;
  SkipAheadScan skip_ahead_scan;
  const bool skip_ahead = grid_values > 0 && use_skip_ahead(mode, input, layer_bytes) &&
                          skip_ahead_scan.begin(input, mode, grid, layer_bytes, final_grid);

  LayerHeader last;
  while (read_layer_header(input, last).ok()) {
    if (!fits_grid(last, grid)) {
      console.print(
          {"", " Error: either style of unformatted file or number of columns, rows, layers",
           "        has been specified incorrectly."},
          statement::kInconsistency);
      return ExtractionEnd::kInconsistent;
    }
    const auto layer = static_cast<std::size_t>(last.layer_index);
    if (grid_values == 0) {
      require(read_layer_values(input, nullptr, 0), statement::kReadLayerValues);
    } else if (skip_ahead) {
      require(skip_ahead_scan.pass_values(layer), statement::kReadLayerValues);
    } else {
      require(read_layer_values(input, final_grid.slot(layer), layer_values),
              statement::kReadLayerValues);
    }
  }
  if (skip_ahead) require(skip_ahead_scan.load_final_arrays(), statement::kReadLayerValues);
  if (at_write_out) at_write_out();

  for (std::int64_t k = 1; k <= grid.layer_count; ++k) {
    LayerHeader header = last;
    header.layer_index = static_cast<std::int32_t>(k);
    require(write_layer_header(output, header), statement::kWriteLayerHeader);
    ConcentrationValue* slot =
        grid_values == 0 ? nullptr : final_grid.slot(static_cast<std::size_t>(k));
    require(write_layer_values(output, slot, grid_values == 0 ? 0 : layer_values),
            statement::kWriteLayerValues);
  }
  return ExtractionEnd::kWritten;
}

}  // namespace finalcon
