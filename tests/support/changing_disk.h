// The process's file system with the input file changed by "another program" at one moment of the
// run: right after the scan's first read, or right after the scan takes its view of the file. It
// hands out readers for helper threads and views of files as the real disk does, so that every
// scan runs as in the program.
#pragma once

#include <functional>
#include <memory>

#include "support/forwarding_disk.h"

namespace finalcon::testing {

class ChangingDisk final : public ForwardingDisk {
 public:
  enum class When { kAfterFirstRead, kAfterView };

  ChangingDisk(When when, std::function<void()> change) : when_(when), change_(std::move(change)) {}

  DiskResult read_at(Handle h, void* data, std::size_t size, std::int64_t offset) override {
    DiskResult got = real_.read_at(h, data, size, offset);
    if (when_ == When::kAfterFirstRead) change_once();
    return got;
  }
  std::unique_ptr<PositionedReader> parallel_reader(Handle h) override {
    return real_.parallel_reader(h);
  }
  std::unique_ptr<MappedView> map(Handle h) override {
    std::unique_ptr<MappedView> view = real_.map(h);
    if (when_ == When::kAfterView) change_once();
    return view;
  }

 private:
  void change_once() {
    if (changed_) return;
    changed_ = true;
    change_();
  }

  const When when_;
  const std::function<void()> change_;
  bool changed_ = false;
};

}  // namespace finalcon::testing
