#include "extract/extraction.h"

#include <cstring>

#include "console/failure.h"
#include "extract/final_grid.h"
#include "files/record_layout.h"

namespace finalcon {
namespace {

// During a skip-ahead scan a found layer's slot holds, in its first bytes, one more than the file
// offset of the layer's last values record; zero means the layer has not been found.
using SlotMark = std::int64_t;

void mark_slot(ConcentrationValue* slot, std::int64_t offset) {
  SlotMark mark = offset + 1;
  std::memcpy(slot, &mark, sizeof mark);
}

std::int64_t slot_mark(const ConcentrationValue* slot) {
  SlotMark mark;
  std::memcpy(&mark, slot, sizeof mark);
  return mark;
}

bool fits_grid(const LayerHeader& header, const GridSize& grid) {
  return header.column_count == grid.column_count && header.row_count == grid.row_count &&
         header.layer_index >= 1 && header.layer_index <= grid.layer_count;
}

bool use_skip_ahead(ScanMode mode, const Unit& input, std::size_t layer_bytes) {
  if (input.info.kind != FileKind::kRegular || layer_bytes < sizeof(SlotMark)) return false;
  if (mode == ScanMode::kAuto) return layer_bytes >= kTransferBufferBytes;
  return mode == ScanMode::kSkipAhead;
}

}  // namespace

ExtractionEnd run_extraction(Unit& input, Unit& output, const GridSize& grid,
                             ConsoleOutput& console, ScanMode mode) {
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
  const bool skip_ahead = grid_values > 0 && use_skip_ahead(mode, input, layer_bytes);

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
      std::int64_t offset = 0;
      require(skip_record(input, layer_bytes, offset), statement::kReadLayerValues);
      mark_slot(final_grid.slot(layer), offset);
    } else {
      require(read_layer_values(input, final_grid.slot(layer), layer_values),
              statement::kReadLayerValues);
    }
  }

  if (skip_ahead) {
    // Every final array is read before the first write, so the output may be the input file.
    for (std::size_t k = 1; k <= layer_count; ++k) {
      ConcentrationValue* slot = final_grid.slot(k);
      if (std::int64_t mark = slot_mark(slot); mark != 0) {
        require(read_items_at(input, slot, layer_bytes, mark - 1), statement::kReadLayerValues);
      }
    }
  }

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
