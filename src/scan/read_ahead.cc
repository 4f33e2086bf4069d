#include "scan/read_ahead.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

#include "report/invariant.h"
#include "scan/helper_threads.h"

namespace finalcon {
namespace {

constexpr int kCountBits = 16;
static_assert(kReadAheadMostWindowBytes < (1u << kCountBits));

// Window states besides an index (1 or more) and a count.
constexpr std::int64_t kEmpty = 0;
constexpr std::int64_t kBeingRead = -1;

constexpr auto kRing = static_cast<std::int64_t>(kReadAheadWindows);
constexpr auto kClaim = static_cast<std::int64_t>(kReadAheadClaim);
constexpr std::int64_t kWakeEvery = kRing / 8;
constexpr std::size_t kCacheLine = 64;

std::int64_t index_of(std::int64_t state) { return state >> kCountBits; }

}  // namespace

ReadAhead::ReadAhead(PositionedReader& reader, std::int64_t file_length, const ReadAheadPlan& plan)
    : reader_(reader),
      file_length_(file_length),
      plan_(plan),
      window_bytes_(plan.window_bytes < kReadAheadMostWindowBytes ? plan.window_bytes
                                                                  : kReadAheadMostWindowBytes),
      window_stride_((window_bytes_ + kCacheLine - 1) / kCacheLine * kCacheLine) {
  consumed_.value.store(1);
}

ReadAhead::~ReadAhead() {
  stop_reading();
  for (std::thread& t : threads_) t.join();
}

std::atomic_ref<std::int64_t> ReadAhead::state_of(std::int64_t j) {
  return std::atomic_ref<std::int64_t>(states_[static_cast<std::size_t>(j % kRing)]);
}

unsigned char* ReadAhead::window_bytes(std::int64_t j) {
  return aligned_bytes_ + static_cast<std::size_t>(j % kRing) * window_stride_;
}

bool ReadAhead::take(std::int64_t offset, void* data, PlatformResult& got) {
  FINALCON_INVARIANT(offset >= last_taken_);
  last_taken_ = offset;
  if (first_ < 0) {
    first_ = offset;
    return false;
  }
  if (base_ < 0) {
    base_ = offset;
    spacing_ = offset - first_;
    if (spacing_ > 0) start();
    return false;
  }
  if (threads_.empty() || stopping_.value.load(std::memory_order_relaxed) != 0) return false;
  const std::int64_t distance = offset - base_;
  if (distance <= 0 || distance % spacing_ != 0) return false;
  const std::int64_t j = distance / spacing_;
  bool taken = false;
  const std::int64_t state = state_of(j).load(std::memory_order_acquire);
  if (state > 0 && index_of(state) == j) {
    const std::int64_t count = state & ((1 << kCountBits) - 1);
    std::memcpy(data, window_bytes(j), static_cast<std::size_t>(count));
    got = {count, 0};
    taken = true;
  }
  // Only now may a helper reuse this window's place in the ring. Helpers a ring ahead are woken
  // each time the scan has moved on by part of a ring.
  if (const std::int64_t before = consumed_.value.load(std::memory_order_relaxed); before <= j) {
    consumed_.value.store(j + 1);
    if ((j + 1) / kWakeEvery != before / kWakeEvery && waiting_.value.load() > 0) {
      consumed_.value.notify_all();
    }
  }
  return taken;
}

void ReadAhead::start() {
  last_window_ = (file_length_ - 1 - base_) / spacing_;
  if (plan_.most_helpers <= 0 || last_window_ < 1 || last_window_ < plan_.min_windows) return;
  const std::int64_t per_helper = plan_.windows_per_helper > 0 ? plan_.windows_per_helper : 1;
  std::int64_t helpers = (last_window_ + per_helper - 1) / per_helper;
  if (helpers > plan_.most_helpers) helpers = plan_.most_helpers;
  // Calloc'd: a large block comes cleared from the system, so no window is touched before use.
  states_ = {static_cast<std::int64_t*>(std::calloc(kReadAheadWindows, sizeof(std::int64_t))),
             std::free};
  bytes_.reset(new (std::nothrow) unsigned char[kReadAheadWindows * window_stride_ + kCacheLine]);
  if (states_ == nullptr || bytes_ == nullptr) return;
  const auto address = reinterpret_cast<std::uintptr_t>(bytes_.get());
  aligned_bytes_ = bytes_.get() + (kCacheLine - address % kCacheLine) % kCacheLine;
  try {
    for (std::int64_t i = 0; i < helpers; ++i)
      threads_.push_back(start_helper_thread([this] { read_windows(); }));
  } catch (const std::system_error&) {
    // Fewer helpers than asked for, or none: the scan reads what they do not.
  }
}

void ReadAhead::read_windows() {
  while (stopping_.value.load(std::memory_order_relaxed) == 0) {
    const std::int64_t first = 1 + next_claim_.value.fetch_add(1) * kClaim;
    // Looked at once per claim, so that the scan's counter stays in the scan's cache.
    std::int64_t consumed = consumed_.value.load();
    for (std::int64_t j = first; j < first + kClaim; ++j) {
      if (j > last_window_) return;
      while (j >= consumed + kRing) {  // a ring ahead of the scan: wait for it to move on
        waiting_.value.fetch_add(1);
        consumed_.value.wait(consumed);
        waiting_.value.fetch_sub(1);
        consumed = consumed_.value.load();
      }
      if (stopping_.value.load(std::memory_order_relaxed) != 0) return;
      if (j >= consumed) read_window(j);  // else the scan has passed it already
    }
  }
}

void ReadAhead::read_window(std::int64_t j) {
  std::atomic_ref<std::int64_t> state = state_of(j);
  std::int64_t seen = state.load();
  // The place is taken while another helper reads into it, or already holds a later window:
  // leave this one to the scan.
  if (seen == kBeingRead || (seen > 0 && index_of(seen) > j) ||
      !state.compare_exchange_strong(seen, kBeingRead)) {
    return;
  }
  PlatformResult got = reader_.read_at(window_bytes(j), window_bytes_, base_ + j * spacing_);
  if (got.error != 0) {
    state.store(kEmpty);
    return;
  }
  state.store((j << kCountBits) | got.value, std::memory_order_release);
}

void ReadAhead::stop_reading() {
  stopping_.value.store(1);
  consumed_.value.store(std::numeric_limits<std::int64_t>::max() - kRing);
  consumed_.value.notify_all();
}

}  // namespace finalcon
