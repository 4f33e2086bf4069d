#include "scan/early_loads.h"

#include <new>
#include <system_error>

#include "format/grid_size.h"
#include "scan/helper_threads.h"

namespace finalcon {
namespace {

// A load moves at most this much per read, so that a stop request waits for little.
constexpr std::size_t kLoadPieceBytes = 4u << 20;

// Headers looked at beyond one per layer before the helper gives up on the prediction.
constexpr std::int64_t kSpareHeaderReads = 16;

}  // namespace

EarlyLoads::~EarlyLoads() {
  stopping_.store(true);
  for (std::thread& t : threads_) t.join();
}

bool EarlyLoads::start(const EarlyLoadPlan& plan, const LayerSlots& slots, std::int64_t min_pairs,
                       int helpers) {
  const std::int64_t layer_bytes = plan.shape.layer_bytes;
  if (helpers <= 0 || plan.spacing <= 0 || plan.file_length - plan.first_values < layer_bytes) {
    return false;
  }
  last_pair_ = (plan.file_length - plan.first_values - layer_bytes) / plan.spacing;
  if (last_pair_ + 1 < min_pairs) return false;
  plan_ = plan;
  slots_ = slots;
  const auto parts = static_cast<std::size_t>(helpers);
  try {
    loaded_.assign(static_cast<std::size_t>(plan.shape.layer_count) + 1, untouched_);
    threads_.reserve(parts);
    for (std::size_t part = 0; part < parts; ++part) {
      threads_.push_back(start_helper_thread([this, part, parts] {
        load(part, parts);
        done_.fetch_add(1, std::memory_order_release);
      }));
    }
  } catch (const std::bad_alloc&) {
    if (threads_.empty()) return false;
  } catch (const std::system_error&) {
    if (threads_.empty()) return false;
  }
  return true;
}

void EarlyLoads::finish() {
  // Polled rather than joined: a thread put to sleep here can take long to be woken again.
  const auto started = static_cast<int>(threads_.size());
  while (done_.load(std::memory_order_acquire) < started) std::this_thread::yield();
}

// Loads the layers k with k % parts == part; the table entries of those layers are this
// helper's alone.
void EarlyLoads::load(std::size_t part, std::size_t parts) {
  std::size_t share = 0;
  const PairShape& shape = plan_.shape;
  const auto layer_count = static_cast<std::size_t>(shape.layer_count);
  for (std::size_t k = 1; k <= layer_count; ++k) share += k % parts == part ? 1 : 0;
  std::size_t found = 0;
  std::int64_t reads_left = static_cast<std::int64_t>(layer_count) * 2 + kSpareHeaderReads;
  const GridSize grid_size = shape.grid();
  for (std::int64_t j = last_pair_; j >= 0 && found < share && reads_left > 0; --j) {
    if (stopping_.load()) return;
    --reads_left;
    const std::int64_t values = plan_.first_values + j * plan_.spacing;
    const std::int64_t before = regular_values_offset(shape.layout);
    if (values < before) continue;
    unsigned char bytes[kMostRegularValuesOffset];
    PlatformResult got =
        plan_.reader->read_at(bytes, static_cast<std::size_t>(before), values - before);
    FinalPair pair;
    if (got.error != 0 || got.value != before ||
        !regular_pair_from(bytes, shape.layout, values, pair)) {
      continue;
    }
    if (!fits_layout_grid(pair.header, shape.layout, grid_size)) continue;
    const auto layer = static_cast<std::size_t>(layer_of(pair.header, shape.layout));
    if (layer % parts != part) continue;                   // another helper's layer
    if (loaded_[layer].values_at != kUntouched) continue;  // a later pair holds this layer
    ++found;
    loaded_[layer].values_at = kSpoiled;
    if (load_slot(layer, values)) loaded_[layer] = pair;
  }
}

bool EarlyLoads::load_slot(std::size_t layer, std::int64_t offset) {
  unsigned char* bytes = slots_.slot(layer);
  const auto layer_bytes = static_cast<std::size_t>(plan_.shape.layer_bytes);
  std::size_t done = 0;
  while (done < layer_bytes) {
    if (stopping_.load()) return false;
    std::size_t piece = layer_bytes - done;
    if (piece > kLoadPieceBytes) piece = kLoadPieceBytes;
    PlatformResult got =
        plan_.reader->read_at(bytes + done, piece, offset + static_cast<std::int64_t>(done));
    if (got.error != 0 || got.value == 0) return false;
    done += static_cast<std::size_t>(got.value);
  }
  return true;
}

}  // namespace finalcon
