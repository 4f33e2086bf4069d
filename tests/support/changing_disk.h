// The process's file system with the input file changed by "another program" at one moment of the
// run. It hands out readers for helper threads and views of files as the real disk does, so that
// every scan runs as in the program, and the moments lie where each scan reads:
// - kAfterFirstRead: right after the scan's first read;
// - kAfterView: right after the scan asks for its view of the file (whether it gets one or not);
// - kWhereTheWalkPasses: when the walk over the view first reaches offset `at` (it gives back the
//   view's parts behind it there);
// - kBeforeReadOfSize: right before the scan's thread first reads `at` bytes at once (the size of
//   a layer's values: the first final array loaded after the scan);
// - kAfterHelperReadOfSize: right after a helper thread first reads `at` bytes at once (a final
//   array loaded early). Until then the scan's reads and the read-ahead's (windows of
//   kFillAfterSeekBytes) at offsets from `hold_from` on wait, so that the scan meets what follows
//   there only in the changed file.
// The change happens while no read is under way.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "files/buffered_file.h"
#include "support/forwarding_disk.h"

namespace finalcon::testing {

class ChangingDisk final : public ForwardingDisk {
 public:
  enum class When {
    kAfterFirstRead,
    kAfterView,
    kWhereTheWalkPasses,
    kBeforeReadOfSize,
    kAfterHelperReadOfSize
  };
  struct Moment {
    When when;
    std::int64_t at = 0;
    std::int64_t hold_from = -1;
  };

  ChangingDisk(When when, std::function<void()> change)
      : ChangingDisk(Moment{when, 0, -1}, std::move(change)) {}
  ChangingDisk(Moment moment, std::function<void()> change)
      : moment_(moment), change_(std::move(change)) {}

  PlatformResult read_at(Handle h, void* data, std::size_t size, std::int64_t offset) override {
    if (moment_.when == When::kBeforeReadOfSize && sized(size)) change_once();
    if (held(offset)) wait_for_change();
    PlatformResult got = unchanged_while([&] { return real_.read_at(h, data, size, offset); });
    if (moment_.when == When::kAfterFirstRead) change_once();
    return got;
  }
  std::unique_ptr<PositionedReader> parallel_reader(Handle h) override {
    std::unique_ptr<PositionedReader> reader = real_.parallel_reader(h);
    if (!reader) return reader;
    return std::make_unique<Reader>(*this, std::move(reader));
  }
  std::unique_ptr<MappedView> map(Handle h) override {
    std::unique_ptr<MappedView> view = real_.map(h);
    if (moment_.when == When::kAfterView) change_once();  // also where the disk gives none
    if (!view || moment_.when != When::kWhereTheWalkPasses) return view;
    return std::make_unique<View>(*this, std::move(view));
  }

  bool changed() const { return changed_.load(); }

 private:
  class Reader final : public PositionedReader {
   public:
    Reader(ChangingDisk& disk, std::unique_ptr<PositionedReader> real)
        : disk_(disk), real_(std::move(real)) {}
    PlatformResult read_at(void* data, std::size_t size, std::int64_t offset) override {
      if (size == kFillAfterSeekBytes && disk_.held(offset)) disk_.wait_for_change();
      PlatformResult got =
          disk_.unchanged_while([&] { return real_->read_at(data, size, offset); });
      if (disk_.moment_.when == When::kAfterHelperReadOfSize && disk_.sized(size)) {
        disk_.change_once();
      }
      return got;
    }

   private:
    ChangingDisk& disk_;
    const std::unique_ptr<PositionedReader> real_;
  };

  class View final : public MappedView {
   public:
    View(ChangingDisk& disk, std::unique_ptr<MappedView> real)
        : disk_(disk), real_(std::move(real)) {}
    const unsigned char* data() const override { return real_->data(); }
    std::int64_t size() const override { return real_->size(); }
    bool pages_lost() const override { return real_->pages_lost(); }
    void release_below(std::int64_t offset) override {
      if (offset >= disk_.moment_.at) disk_.change_once();
      real_->release_below(offset);
    }

   private:
    ChangingDisk& disk_;
    const std::unique_ptr<MappedView> real_;
  };

  // A read, made while no change is under way.
  template <class Read>
  PlatformResult unchanged_while(Read read) {
    std::shared_lock lock(mutex_);
    return read();
  }

  bool sized(std::size_t size) const { return static_cast<std::int64_t>(size) == moment_.at; }
  bool held(std::int64_t offset) const {
    return moment_.when == When::kAfterHelperReadOfSize && moment_.hold_from >= 0 &&
           offset >= moment_.hold_from && !changed_.load();
  }
  // A helper that never loads must not hang the test: after a while the reads go on unchanged.
  void wait_for_change() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!changed_.load() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void change_once() {
    std::unique_lock lock(mutex_);
    if (changed_.load()) return;
    change_();
    changed_.store(true);
  }

  const Moment moment_;
  const std::function<void()> change_;
  std::shared_mutex mutex_;
  std::atomic<bool> changed_{false};
};

}  // namespace finalcon::testing
