#include "scan/skip_ahead.h"

#include <cstring>
#include <new>

#include "format/pair_geometry.h"
#include "report/statements.h"
#include "scan/processors.h"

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

bool SkipAheadScan::begin(Unit& input, ScanMode mode, const PairShape& shape,
                          const LayerSlots& slots) {
  try {
    pairs_.assign(static_cast<std::size_t>(shape.layer_count) + 1, FinalPair{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  input_.emplace(input);
  slots_ = slots;
  shape_ = shape;
  layer_bytes_ = static_cast<std::size_t>(shape.layer_bytes);
  walking_ = walks(mode, layer_bytes_);
  if (!walking_) helpers_ = plan_helpers(mode);
  return true;
}

Outcome SkipAheadScan::pass_values(std::size_t layer, const PairHeader& header,
                                   const RecordPlace& header_place) {
  // The input is open once a header has been read: helpers may read it from now on, if it hands
  // out a reader for them, and the read-ahead learns from the next fills.
  if (values_passed_ == 0 &&
      (helpers_.read_ahead.most_helpers > 0 || helpers_.early_load_threads > 0)) {
    reader_ = input_->parallel_reader();
    if (!reader_) helpers_ = {};
  }
  if (helpers_.read_ahead.most_helpers > 0 && !read_ahead_) {
    read_ahead_.emplace(*reader_, input_->known_length(), helpers_.read_ahead);
    input_->attach_fill_source(&*read_ahead_);
  }
  RecordPlace values;
  Outcome passed = input_->pass(layer_bytes_, values);
  if (!passed.ok()) return passed;
  pairs_[layer] = {values.items_offset, header_place.items_offset, values.length_field, header};
  if (values_passed_ < 3) values_at_[values_passed_] = values.items_offset;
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
  plan.file_length = input_->known_length();
  plan.first_values = values_at_[0];
  plan.spacing = spacing;
  plan.shape = shape_;
  early_loads_.start(plan, slots_, helpers_.min_pairs, helpers_.early_load_threads);
}

bool SkipAheadScan::set_layers(const LayerSlots& slots, std::int32_t layer_count) {
  try {
    pairs_.resize(static_cast<std::size_t>(layer_count) + 1, FinalPair{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  slots_ = slots;
  shape_.layer_count = layer_count;
  return true;
}

Outcome SkipAheadScan::walk_pairs_ahead(PairHeader& last, int& statement, std::int64_t& walked) {
  walked = 0;
  if (!walking_) return {};
  if (!view_) view_ = input_->map_view();
  if (!view_ || view_->pages_lost()) {
    walking_ = false;  // no view, or the file lost bytes: the plain scan reads the rest
    view_.reset();
    return {};
  }
  const ReadPosition next = input_->read_position();
  const WalkBytes bytes = {next.offset, next.buffered, view_.get()};
  const WalkEnd end = walk_pairs(bytes, shape_, pairs_, last);
  walked = end.pairs;
  if (end.pairs == 0) return {};
  std::int64_t window = -1;
  Outcome resumed = input_->resume_at(end.stop, window);
  // The read that would have filled the window is that of the header or of the values of the
  // pair in which the window begins.
  const std::int64_t into_pair =
      (window - bytes.start) % regular_pair_bytes(shape_.layout, shape_.layer_bytes);
  statement = into_pair < header_record_bytes(shape_.layout) ? statement::kReadLayerHeader
                                                             : statement::kReadLayerValues;
  return resumed;
}

void SkipAheadScan::detach_read_ahead() {
  if (!read_ahead_) return;
  input_->attach_fill_source(nullptr);
  read_ahead_->stop_reading();
}

Outcome SkipAheadScan::load_final_arrays(bool& file_changed) {
  view_.reset();  // the scan is over: the view's pages and its fault handler go
  detach_read_ahead();
  early_loads_.finish();
  file_changed = false;
  // A length that cannot be asked is taken as a change: the scan read again needs none.
  std::int64_t length_at_end = 0, length_after = 0;
  if (!input_->length_now(length_at_end).ok()) {
    file_changed = true;
    return {};
  }
  if (Outcome loaded = load_slots(file_changed); !loaded.ok() || file_changed) return loaded;
  // Every final array is in its slot, read after the scan saw its pair (or, by a helper, after
  // reading the pair as the scan saw it). A pair that the file still holds now, under the length
  // it had when the scan ended, held those values when they were read.
  for (std::size_t k = 1; k < pairs_.size() && !file_changed; ++k) {
    if (!pairs_[k].found()) continue;
    bool same = false;
    Outcome looked = still_holds(pairs_[k], same);
    if (!looked.ok() && looked.status != read_status::kEndOfFile) return looked;
    file_changed = !looked.ok() || !same;
  }
  if (!file_changed) {
    file_changed = !input_->length_now(length_after).ok() || length_after != length_at_end;
  }
  return {};
}

// Reads every found layer's last values into its slot that the helpers did not load as the scan
// saw the pair, and clears the slots they wrote for layers the file does not hold.
Outcome SkipAheadScan::load_slots(bool& file_changed) {
  for (std::size_t k = 1; k < pairs_.size(); ++k) {
    unsigned char* slot = slots_.slot(k);
    const FinalPair& early = early_loads_.loaded(k);
    if (pairs_[k].found()) {
      if (early == pairs_[k]) continue;  // the helper's load was of that pair, as the scan saw it
      Outcome read = input_->read_at(slot, layer_bytes_, pairs_[k].values_at);
      if (read.status == read_status::kEndOfFile) {
        file_changed = true;  // the file is shorter than the scan saw it
        return {};
      }
      if (!read.ok()) return read;
    } else if (early.values_at != EarlyLoads::kUntouched) {
      std::memset(slot, 0, layer_bytes_);  // a layer the file does not hold is written as zeros
    }
  }
  return {};
}

// Whether the file holds, where `seen` lies, the header and the length fields that the scan read.
Outcome SkipAheadScan::still_holds(const FinalPair& seen, bool& same) {
  const Layout layout = shape_.layout;
  const std::int64_t before = regular_values_offset(layout);
  const std::int64_t lead = leading_field_bytes(layout);
  FinalPair now;
  if (seen.values_at - seen.header_at == before - lead) {
    // A regular pair, the usual one: a single read of the bytes before the values.
    unsigned char bytes[kMostRegularValuesOffset];
    Outcome read =
        input_->read_at(bytes, static_cast<std::size_t>(before), seen.values_at - before);
    if (!read.ok()) return read;
    same = regular_pair_from(bytes, layout, seen.values_at, now) && now == seen;
    return {};
  }
  // A record-framed header record longer than a header (only the classic framed layout has one):
  // its leading length field and header, then the values record's leading length field.
  unsigned char header_record[kLengthFieldBytes + kLayerHeaderBytes];
  unsigned char values_field[kLengthFieldBytes];
  Outcome read = input_->read_at(header_record, sizeof header_record, seen.header_at - lead);
  if (read.ok()) read = input_->read_at(values_field, sizeof values_field, seen.values_at - lead);
  if (!read.ok()) return read;
  const std::int64_t payload = seen.values_at - seen.header_at - framing_bytes(layout);
  std::memcpy(now.header.bytes, header_record + lead, kLayerHeaderBytes);
  same = length_field_value(header_record) == payload && now.header == seen.header &&
         length_field_value(values_field) == seen.values_length;
  return {};
}

}  // namespace finalcon
