#include "extract/extraction.h"

#include <cstring>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "console/failure.h"
#include "extract/early_loads.h"
#include "extract/final_grid.h"
#include "files/read_ahead.h"
#include "files/record_layout.h"

namespace finalcon {
namespace {

// Helper threads for a skip-ahead scan: they pay only when enough of the file lies ahead.
struct HelperPlan {
  ReadAheadPlan read_ahead;
  int early_load_threads = 0;
  std::int64_t min_pairs = 0;  // pairs in the file for the early loads to start
};

constexpr int kMostReadAheadThreads = 6;
constexpr std::int64_t kMinReadAheadWindows = 256;
constexpr std::int64_t kReadAheadWindowsPerThread = 400;
constexpr std::int64_t kMinEarlyLoadPairs = 64;

HelperPlan plan_helpers(ScanMode mode, const Unit& input) {
  if (!input.disk.reads_in_parallel()) return {};
  if (mode == ScanMode::kSkipAheadHelped) return {{kFillAfterSeekBytes, 2, 0, 1}, 2, 0};
  if (mode != ScanMode::kAuto) return {};
  const unsigned cpus = std::thread::hardware_concurrency();
  if (cpus < 2) return {};
  // The scan keeps one processor; the early loads take one or two, the read-ahead what is left,
  // in proportion to the headers ahead, so that a longer file keeps the scan's pace.
  const int spare = static_cast<int>(cpus) - 1;
  const int early_loads = spare >= 3 ? 2 : 1;
  int read_ahead = spare - early_loads;
  if (read_ahead > kMostReadAheadThreads) read_ahead = kMostReadAheadThreads;
  return {{kFillAfterSeekBytes, read_ahead, kMinReadAheadWindows, kReadAheadWindowsPerThread},
          early_loads,
          kMinEarlyLoadPairs};
}

// From a values record's bytes back to the column count field of the header before it.
std::int64_t fields_back(Style style) {
  const std::int64_t framing = style == Style::kRecordFramed ? 2 * kLengthFieldBytes : 0;
  return framing + 3 * static_cast<std::int64_t>(sizeof(std::int32_t));
}

// The read-ahead of the input's short fills, attached to the unit until the scan ends. Its
// helpers are joined only when it is destroyed, after the write-out, so that the scan never waits
// for a helper to notice the end.
class AttachedReadAhead {
 public:
  AttachedReadAhead(Unit& unit, const ReadAheadPlan& plan)
      : unit_(unit), read_ahead_(unit.disk, unit.handle, unit.file_length, plan) {
    unit_.read_ahead = &read_ahead_;
  }
  ~AttachedReadAhead() { detach(); }

  void detach() {
    unit_.read_ahead = nullptr;
    read_ahead_.stop_reading();
  }
  AttachedReadAhead(const AttachedReadAhead&) = delete;
  AttachedReadAhead& operator=(const AttachedReadAhead&) = delete;

 private:
  Unit& unit_;
  ReadAhead read_ahead_;
};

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
  bool skip_ahead = grid_values > 0 && use_skip_ahead(mode, input, layer_bytes);
  // During a skip-ahead scan: one more than the file offset of each found layer's last values
  // record, zero for a layer not found yet.
  std::vector<std::int64_t> marks;
  if (skip_ahead) {
    try {
      marks.assign(layer_count + 1, 0);
    } catch (const std::bad_alloc&) {
      skip_ahead = false;  // the plain scan needs no table
    }
  }
  const HelperPlan helpers = skip_ahead ? plan_helpers(mode, input) : HelperPlan{};
  std::optional<AttachedReadAhead> read_ahead;
  EarlyLoads early_loads;
  std::int64_t values_passed = 0;
  std::int64_t values_at[3] = {};  // offsets of the first three values records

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
      if (helpers.read_ahead.most_helpers > 0 && !read_ahead) {
        read_ahead.emplace(input, helpers.read_ahead);
      }
      std::int64_t offset = 0;
      require(skip_record(input, layer_bytes, offset), statement::kReadLayerValues);
      marks[layer] = offset + 1;
      // The early loads start at the third values record, once the read-ahead's helpers are
      // running (a thread started just before others waits long for a processor), and only
      // when the first three lie evenly spaced.
      if (values_passed < 3) values_at[values_passed] = offset;
      if (++values_passed == 3 && helpers.early_load_threads > 0 &&
          values_at[1] - values_at[0] == values_at[2] - values_at[1]) {
        const EarlyLoadPlan plan = {&input.disk,
                                    input.handle,
                                    input.file_length,
                                    values_at[0],
                                    values_at[1] - values_at[0],
                                    fields_back(input.style),
                                    layer_bytes,
                                    grid.column_count,
                                    grid.row_count,
                                    layer_count};
        early_loads.start(plan, final_grid, helpers.min_pairs, helpers.early_load_threads);
      }
    } else {
      require(read_layer_values(input, final_grid.slot(layer), layer_values),
              statement::kReadLayerValues);
    }
  }
  if (read_ahead) read_ahead->detach();

  if (skip_ahead) {
    early_loads.finish();
    // Every final array is read before the first write, so the output may be the input file.
    for (std::size_t k = 1; k <= layer_count; ++k) {
      ConcentrationValue* slot = final_grid.slot(k);
      const std::int64_t loaded = early_loads.loaded(k);
      if (marks[k] != 0) {
        if (loaded != marks[k] - 1) {
          require(read_items_at(input, slot, layer_bytes, marks[k] - 1),
                  statement::kReadLayerValues);
        }
      } else if (loaded != EarlyLoads::kUntouched) {
        std::memset(slot, 0, layer_bytes);  // a layer the file does not hold is written as zeros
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
