// The skip-ahead scan of a regular input file: what the scan keeps while it passes over values
// records, the walk over small layers' pairs in place, and the loading of the final arrays once
// the scan has ended.
//
// The scan reads every header as the plain scan does; pass_values() checks each values record
// exactly as a read would (the same outcome at the same point) and remembers where its bytes lie
// and the header before them (FinalPair) instead of copying them. load_final_arrays() then reads
// each found layer's last values record straight into the layer's slot. Where the input hands out
// a reader for other threads, helper threads read the headers' bytes ahead of the scan (ReadAhead)
// and load the predicted final arrays while it runs (EarlyLoads); load_final_arrays() checks every
// prediction and reads or clears what they got wrong, so the outcome never depends on them.
//
// The values are read later than the sequential scan reads them, so the final load confirms that
// the file still holds what the scan saw: once every final array is in its slot, each final
// pair's header and length fields are read again and compared, and the file's length must be
// the one it had when the scan ended. Where the file does not (another program changed it during
// the run), the arrays may mix two versions of the file, and load_final_arrays() says so: the
// caller then scans the file again from its start, as the sequential scan of it would.
//
// The helpers are joined when the object is destroyed (after the write-out, so that the scan
// never waits for one to notice the end); the slots and the input file must outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "files/scan_input.h"
#include "scan/early_loads.h"
#include "scan/final_pair.h"
#include "scan/layer_slots.h"
#include "scan/pair_walk.h"
#include "scan/read_ahead.h"
#include "scan/scan_mode.h"

namespace finalcon {

class Unit;

class SkipAheadScan {
 public:
  SkipAheadScan() = default;
  ~SkipAheadScan();
  SkipAheadScan(const SkipAheadScan&) = delete;
  SkipAheadScan& operator=(const SkipAheadScan&) = delete;

  // Prepares a scan of the input unit `input` (through ScanInput), whose pairs fit the grid when
  // they have `shape`, into `slots`; false when the table of the layers' offsets cannot be had
  // (the plain scan needs none).
  bool begin(Unit& input, ScanMode mode, const PairShape& shape, const LayerSlots& slots);

  // Passes over the values record of `layer` that follows `header`, just read at `header_place`.
  Outcome pass_values(std::size_t layer, const PairHeader& header, const RecordPlace& header_place);

  // On small layers, walks the regular pairs that follow in a view of the file (pair_walk.h),
  // `last` receiving the last header taken and `walked` the number of pairs, and leaves the
  // input's read position after them as the sequential scan would. A failure comes with the
  // statement of the read that meets it.
  Outcome walk_pairs_ahead(PairHeader& last, int& statement, std::int64_t& walked);

  // A grid of more layers, for a layer count that the scan learns from the file: first the early
  // loads stop (their slots are about to move), then, once the grid has moved, `slots` of
  // `layer_count` layers take its place, holding what the old slots held.
  void stop_early_loads() { early_loads_.stop(); }
  bool set_layers(const LayerSlots& slots, std::int32_t layer_count);

  // The highest layer the scan found a pair of (0 when none).
  std::size_t highest_found() const {
    for (std::size_t k = pairs_.size(); k-- > 1;) {
      if (pairs_[k].found()) return k;
    }
    return 0;
  }

  // Ends the scan: every found layer's last values in its slot, every other slot cleared. Every
  // final array is read before this returns, so the output may be the input file.
  // `file_changed` tells that the file no longer holds what the scan saw (the slots are then of
  // no use); a failure to read that is not the file's end is returned.
  Outcome load_final_arrays(bool& file_changed);

  // The header that came with layer `layer`'s final array (its last pair's, read by the scan or
  // taken by the walk), once load_final_arrays() found the file as the scan saw it; false for a
  // layer the file does not hold.
  bool final_header(std::size_t layer, PairHeader& header) const {
    const FinalPair& pair = pairs_[layer];
    header = pair.header;
    return pair.found();
  }

 private:
  struct HelperPlan {
    ReadAheadPlan read_ahead;
    int early_load_threads = 0;
    std::int64_t min_pairs = 0;  // pairs in the file for the early loads to start
  };

  static HelperPlan plan_helpers(ScanMode mode);
  static bool walks(ScanMode mode, std::size_t layer_bytes);
  void start_early_loads();
  void detach_read_ahead();
  Outcome load_slots(bool& file_changed);
  Outcome still_holds(const FinalPair& seen, bool& same);

  std::optional<ScanInput> input_;
  LayerSlots slots_;
  PairShape shape_;
  std::size_t layer_bytes_ = 0;
  HelperPlan helpers_;
  bool walking_ = false;
  std::unique_ptr<MappedView> view_;          // of the input, while the walk goes on
  std::unique_ptr<PositionedReader> reader_;  // the helpers' reader of the input file
  // Each found layer's last pair, by layer (1-based).
  std::vector<FinalPair> pairs_;
  std::int64_t values_passed_ = 0;
  std::int64_t values_at_[3] = {};  // offsets of the first three values records
  EarlyLoads early_loads_;
  std::optional<ReadAhead> read_ahead_;  // attached to the input unit while the scan runs
};

}  // namespace finalcon
