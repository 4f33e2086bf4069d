// Read-ahead of the short fills of a regular input file, on helper threads.
//
// A scan that passes over long records refills its buffer with one short read (kFillAfterSeekBytes)
// wherever it lands, and it lands at evenly spaced offsets when all records have one size. The
// first two short fills give the spacing; from then on helper threads read the following windows
// of the file in advance into a ring of kReadAheadWindows windows, never more than the ring ahead
// of the scan. Each helper claims runs of kReadAheadClaim windows, so that no two threads write
// near each other. A fill at a window a helper has read takes the window's bytes instead of a
// platform read; any other fill is read by the scan itself. A helper that meets a failure leaves
// its window empty, so every failure is met, and reported, by the scan's own read.
//
// The window's bytes are what a read at that offset gave when the helper read it; a change of the
// file between that read and the scan's turn is seen by the final load only where it touches a
// final pair (scan/skip_ahead.h). Only the thread that owns the unit calls take(), with
// offsets that never go back. The helpers stop when asked or at the end of the file and are
// joined when the read-ahead is destroyed; the file must stay open until then.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "files/buffered_file.h"
#include "files/disk.h"

namespace finalcon {

// Enough for the headers of most whole files, so that helpers seldom wait for the scan.
inline constexpr std::size_t kReadAheadWindows = 16384;
inline constexpr std::size_t kReadAheadClaim = 64;
inline constexpr std::size_t kReadAheadMostWindowBytes = 1024;

// How a read-ahead reads: windows of `window_bytes` (at most kReadAheadMostWindowBytes), one
// helper thread for every `windows_per_helper` windows ahead of the second fill (at least one,
// at most `most_helpers`), and none at all when fewer than `min_windows` lie ahead.
struct ReadAheadPlan {
  std::size_t window_bytes = 0;
  int most_helpers = 0;
  std::int64_t min_windows = 0;
  std::int64_t windows_per_helper = 1;
};

class ReadAhead final : public FillSource {
 public:
  // Reads windows of the open file that `reader` reads, of `file_length` bytes, as `plan` says.
  ReadAhead(PositionedReader& reader, std::int64_t file_length, const ReadAheadPlan& plan);
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The short fill at `offset` into `data` (window_bytes of room): true with `got` as the read
  // would give it when a helper has read that window, false when the caller must read it.
  bool take(std::int64_t offset, void* data, PlatformResult& got) override;

  // Asks the helpers to stop without waiting for them: they end after the read at hand, and the
  // destructor joins them. take() serves no window afterwards.
  void stop_reading();

 private:
  struct alignas(64) Counter {
    std::atomic<std::int64_t> value{0};
  };

  void start();
  void read_windows();
  void read_window(std::int64_t j);
  std::atomic_ref<std::int64_t> state_of(std::int64_t j);
  unsigned char* window_bytes(std::int64_t j);

  PositionedReader& reader_;
  const std::int64_t file_length_;
  const ReadAheadPlan plan_;
  const std::size_t window_bytes_;
  const std::size_t window_stride_;  // window_bytes_ rounded up to whole cache lines
  std::int64_t last_taken_ = -1;     // offset of the last fill asked for
  std::int64_t first_ = -1;          // offset of the first short fill
  std::int64_t base_ = -1;           // offset of the second: window j lies at base_ + j * spacing_
  std::int64_t spacing_ = 0;
  std::int64_t last_window_ = 0;
  // Per window, used atomically: 0 while empty, the window index shifted left by kCountBits with
  // the byte count once read, or a mark while being read. Cleared by the allocation itself.
  std::unique_ptr<std::int64_t[], void (*)(void*)> states_{nullptr, nullptr};
  std::unique_ptr<unsigned char[]> bytes_;
  unsigned char* aligned_bytes_ = nullptr;
  Counter next_claim_;  // the next run of windows a helper claims
  Counter consumed_;    // every window below this one is behind the scan
  Counter waiting_;     // helpers waiting for the scan to move on
  Counter stopping_;
  std::vector<std::thread> threads_;
};

}  // namespace finalcon
