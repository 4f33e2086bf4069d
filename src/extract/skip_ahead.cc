#include "extract/skip_ahead.h"

#include <cstring>
#include <new>

#include "extract/processors.h"
#include "files/record_layout.h"

namespace finalcon {
namespace {

constexpr int kMostReadAheadThreads = 6;
constexpr std::int64_t kMinReadAheadWindows = 256;
constexpr std::int64_t kReadAheadWindowsPerThread = 400;
constexpr std::int64_t kMinEarlyLoadPairs = 64;

// From a values record's bytes back to the column count field of the header before it.
std::int64_t fields_back(Style style) {
  const std::int64_t framing = style == Style::kRecordFramed ? 2 * kLengthFieldBytes : 0;
  return framing + 3 * static_cast<std::int64_t>(sizeof(std::int32_t));
}

}  // namespace

// Helper threads pay only where processors are spare and enough of the file lies ahead.
SkipAheadScan::HelperPlan SkipAheadScan::plan_helpers(ScanMode mode, const Unit& input) {
  if (!input.disk.reads_in_parallel()) return {};
  if (mode == ScanMode::kSkipAheadHelped) return {{kFillAfterSeekBytes, 2, 0, 1}, 2, 0};
  if (mode != ScanMode::kAuto) return {};
  const int cpus = usable_processors();
  if (cpus < 2) return {};
  // The scan keeps one processor; the early loads take one or two, the read-ahead what is left,
  // in proportion to the headers ahead, so that a longer file keeps the scan's pace.
  const int spare = cpus - 1;
  const int early_loads = spare >= 3 ? 2 : 1;
  int read_ahead = spare - early_loads;
  if (read_ahead > kMostReadAheadThreads) read_ahead = kMostReadAheadThreads;
  return {{kFillAfterSeekBytes, read_ahead, kMinReadAheadWindows, kReadAheadWindowsPerThread},
          early_loads,
          kMinEarlyLoadPairs};
}

SkipAheadScan::~SkipAheadScan() { detach_read_ahead(); }

bool SkipAheadScan::begin(Unit& input, ScanMode mode, const GridSize& size, std::size_t layer_bytes,
                          FinalGrid& grid) {
  try {
    marks_.assign(static_cast<std::size_t>(size.layer_count) + 1, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  input_ = &input;
  grid_ = &grid;
  size_ = size;
  layer_bytes_ = layer_bytes;
  helpers_ = plan_helpers(mode, input);
  return true;
}

Outcome SkipAheadScan::pass_values(std::size_t layer) {
  // The input is open once a header has been read: the read-ahead learns from the next fills.
  if (helpers_.read_ahead.most_helpers > 0 && !read_ahead_) {
    read_ahead_.emplace(input_->disk, input_->handle, input_->file_length, helpers_.read_ahead);
    input_->read_ahead = &*read_ahead_;
  }
  std::int64_t offset = 0;
  Outcome passed = skip_record(*input_, layer_bytes_, offset);
  if (!passed.ok()) return passed;
  marks_[layer] = offset + 1;
  if (values_passed_ < 3) values_at_[values_passed_] = offset;
  if (++values_passed_ == 3) start_early_loads();
  return passed;
}

// The early loads start at the third values record, once the read-ahead's helpers are running (a
// thread started just before others waits long for a processor), and only when the first three
// lie evenly spaced.
void SkipAheadScan::start_early_loads() {
  const std::int64_t spacing = values_at_[1] - values_at_[0];
  if (helpers_.early_load_threads <= 0 || values_at_[2] - values_at_[1] != spacing) return;
  EarlyLoadPlan plan;
  plan.disk = &input_->disk;
  plan.handle = input_->handle;
  plan.file_length = input_->file_length;
  plan.first_values = values_at_[0];
  plan.spacing = spacing;
  plan.fields_back = fields_back(input_->style);
  plan.layer_bytes = layer_bytes_;
  plan.column_count = size_.column_count;
  plan.row_count = size_.row_count;
  plan.layer_count = static_cast<std::size_t>(size_.layer_count);
  early_loads_.start(plan, *grid_, helpers_.min_pairs, helpers_.early_load_threads);
}

void SkipAheadScan::detach_read_ahead() {
  if (!read_ahead_) return;
  input_->read_ahead = nullptr;
  read_ahead_->stop_reading();
}

Outcome SkipAheadScan::load_final_arrays() {
  detach_read_ahead();
  early_loads_.finish();
  for (std::size_t k = 1; k < marks_.size(); ++k) {
    ConcentrationValue* slot = grid_->slot(k);
    const std::int64_t loaded = early_loads_.loaded(k);
    if (marks_[k] != 0) {
      if (loaded == marks_[k] - 1) continue;  // the helper's load was the right one
      Outcome read = read_items_at(*input_, slot, layer_bytes_, marks_[k] - 1);
      if (!read.ok()) return read;
    } else if (loaded != EarlyLoads::kUntouched) {
      std::memset(slot, 0, layer_bytes_);  // a layer the file does not hold is written as zeros
    }
  }
  return {};
}

}  // namespace finalcon
