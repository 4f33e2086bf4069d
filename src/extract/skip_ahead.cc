#include "extract/skip_ahead.h"

#include <cstring>
#include <new>

#include "extract/processors.h"
#include "files/record_layout.h"
#include "report/statements.h"

namespace finalcon {
namespace {

constexpr int kMostReadAheadThreads = 6;
constexpr std::int64_t kMinReadAheadWindows = 256;
constexpr std::int64_t kReadAheadWindowsPerThread = 400;
constexpr std::int64_t kMinEarlyLoadPairs = 64;
// Layers below this size are walked in a view of the file: their many headers cost less read in
// place than one positioned read each.
constexpr std::size_t kMostWalkedLayerBytes = 16384;

}  // namespace

bool SkipAheadScan::walks(ScanMode mode, std::size_t layer_bytes) {
  return mode == ScanMode::kSkipAheadMapped ||
         (mode == ScanMode::kAuto && layer_bytes < kMostWalkedLayerBytes);
}

// Helper threads pay only where processors are spare and enough of the file lies ahead.
SkipAheadScan::HelperPlan SkipAheadScan::plan_helpers(ScanMode mode) {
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
  walking_ = walks(mode, layer_bytes);
  if (!walking_) helpers_ = plan_helpers(mode);
  return true;
}

Outcome SkipAheadScan::pass_values(std::size_t layer) {
  // The input is open once a header has been read: helpers may read it from now on, if it hands
  // out a reader for them, and the read-ahead learns from the next fills.
  if (values_passed_ == 0 &&
      (helpers_.read_ahead.most_helpers > 0 || helpers_.early_load_threads > 0)) {
    reader_ = input_->parallel_reader();
    if (!reader_) helpers_ = {};
  }
  if (helpers_.read_ahead.most_helpers > 0 && !read_ahead_) {
    read_ahead_.emplace(*reader_, input_->length_at_open(), helpers_.read_ahead);
    input_->attach_fill_source(&*read_ahead_);
  }
  std::int64_t offset = 0;
  Outcome passed = input_->pass(layer_bytes_, offset);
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
  plan.reader = reader_.get();
  plan.file_length = input_->length_at_open();
  plan.first_values = values_at_[0];
  plan.spacing = spacing;
  plan.fields_back = column_count_before_values(input_->style());
  plan.layer_bytes = layer_bytes_;
  plan.column_count = size_.column_count;
  plan.row_count = size_.row_count;
  plan.layer_count = static_cast<std::size_t>(size_.layer_count);
  early_loads_.start(plan, *grid_, helpers_.min_pairs, helpers_.early_load_threads);
}

Outcome SkipAheadScan::walk_pairs_ahead(LayerHeader& last, int& statement) {
  if (!walking_) return {};
  if (!view_) view_ = input_->map_view();
  if (!view_ || view_->pages_lost()) {
    walking_ = false;  // no view, or the file lost bytes: the plain scan reads the rest
    view_.reset();
    return {};
  }
  const PairShape shape = {input_->style(), size_.column_count, size_.row_count, size_.layer_count,
                           static_cast<std::int64_t>(layer_bytes_)};
  const WalkBytes bytes = {input_->read_offset(), input_->buffered_bytes(), view_.get()};
  const WalkEnd walked = walk_pairs(bytes, shape, marks_, last);
  if (walked.pairs == 0) return {};
  std::int64_t window = -1;
  Outcome resumed = input_->resume_at(walked.stop, window);
  // The read that would have filled the window is that of the header or of the values of the
  // pair in which the window begins.
  const std::int64_t pair_bytes = (walked.stop - bytes.start) / walked.pairs;
  const std::int64_t into_pair = (window - bytes.start) % pair_bytes;
  const auto header_record =
      static_cast<std::int64_t>(kLayerHeaderBytes) + framing_bytes(input_->style());
  statement = into_pair < header_record ? statement::kReadLayerHeader : statement::kReadLayerValues;
  return resumed;
}

void SkipAheadScan::detach_read_ahead() {
  if (!read_ahead_) return;
  input_->attach_fill_source(nullptr);
  read_ahead_->stop_reading();
}

Outcome SkipAheadScan::load_final_arrays() {
  view_.reset();  // the scan is over: the view's pages and its fault handler go
  detach_read_ahead();
  early_loads_.finish();
  for (std::size_t k = 1; k < marks_.size(); ++k) {
    ConcentrationValue* slot = grid_->slot(k);
    const std::int64_t loaded = early_loads_.loaded(k);
    if (marks_[k] != 0) {
      if (loaded == marks_[k] - 1) continue;  // the helper's load was the right one
      Outcome read = input_->read_at(slot, layer_bytes_, marks_[k] - 1);
      if (!read.ok()) return read;
    } else if (loaded != EarlyLoads::kUntouched) {
      std::memset(slot, 0, layer_bytes_);  // a layer the file does not hold is written as zeros
    }
  }
  return {};
}

}  // namespace finalcon
