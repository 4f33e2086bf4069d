// Final arrays loaded early, on helper threads, while a skip-ahead scan goes on.
//
// Once the scan has passed a few evenly spaced values records, their spacing predicts where the
// file's last pairs lie. Each helper reads those pairs' headers (with their length fields) from the
// end of the file backwards and loads the values of the last predicted regular pair of each of its
// layers (the layers are shared out among the helpers by number) straight into the layer's slot,
// keeping what it read before the load. Nothing it reads is trusted: after the scan a slot counts
// as loaded only when the scan found that layer's last pair exactly as the helper read it before
// its load (the same place, header and length fields), and the caller reads every other found
// layer again and clears every other slot a helper wrote. The helpers report no failure; the scan
// and the reads after it meet and report every one.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "files/disk.h"
#include "scan/final_pair.h"
#include "scan/layer_slots.h"
#include "scan/pair_shape.h"

namespace finalcon {

struct EarlyLoadPlan {
  PositionedReader* reader = nullptr;
  std::int64_t file_length = 0;
  std::int64_t first_values = 0;  // file offset of the first values record's bytes
  std::int64_t spacing = 0;       // from one values record's bytes to the next one's
  PairShape shape;                // the pairs whose values the helpers load
};

class EarlyLoads {
 public:
  static constexpr std::int64_t kUntouched = -1;  // the helper left the slot as it was
  static constexpr std::int64_t kSpoiled = -2;    // the helper wrote the slot without a whole load

  EarlyLoads() = default;
  ~EarlyLoads();
  EarlyLoads(const EarlyLoads&) = delete;
  EarlyLoads& operator=(const EarlyLoads&) = delete;

  // Starts up to `helpers` threads loading into `slots`. False, with nothing started, when the
  // plan predicts fewer than `min_pairs` pairs or no thread (or room for the table) can be had.
  bool start(const EarlyLoadPlan& plan, const LayerSlots& slots, std::int64_t min_pairs,
             int helpers);

  // Waits until the helpers have done their loads; loaded() may be asked after this. The threads
  // are joined by the destructor.
  void finish();

  // Asks the helpers to stop and waits until they have: a slot one was loading counts as spoiled.
  // loaded() may be asked after this; nothing is loaded any more.
  void stop() {
    stopping_.store(true);
    finish();
  }

  // The pair whose values were loaded into layer k's slot, as read before the load; its
  // `values_at` is kUntouched or kSpoiled when there was no whole load.
  const FinalPair& loaded(std::size_t layer) const {
    return layer < loaded_.size() ? loaded_[layer] : untouched_;
  }

 private:
  void load(std::size_t part, std::size_t parts);
  bool load_slot(std::size_t layer, std::int64_t offset);

  EarlyLoadPlan plan_;
  LayerSlots slots_;
  std::int64_t last_pair_ = 0;
  const FinalPair untouched_ = {kUntouched, 0, 0, {}};
  std::vector<FinalPair> loaded_;  // by layer, 1-based
  std::atomic<bool> stopping_{false};
  std::atomic<int> done_{0};  // helpers that have done their loads
  std::vector<std::thread> threads_;
};

}  // namespace finalcon
