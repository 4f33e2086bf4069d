#include "files/posix_mapped_view.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace finalcon {
namespace {

constexpr auto kViewAlignment = static_cast<std::uintptr_t>(kViewPartBytes);

// The one view that exists, as the SIGBUS handler sees it.
std::atomic<std::uintptr_t> g_view_begin{0};
std::atomic<std::uintptr_t> g_view_end{0};
volatile sig_atomic_t g_pages_lost = 0;
struct sigaction g_previous_action;

// A read of a page that the file no longer holds raises SIGBUS. Inside the view the page is
// replaced by a page of zeros, so that the read goes on, and the loss is noted; the reader checks
// pages_lost() before it trusts what it read. A SIGBUS anywhere else is a fault of its own: the
// previous action is restored and the fault happens again under it.
void on_bus_error(int, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const std::uintptr_t begin = g_view_begin.load(std::memory_order_relaxed);
  const std::uintptr_t end = g_view_end.load(std::memory_order_relaxed);
  if (address >= begin && address < end) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void* lost = reinterpret_cast<void*>(address & ~(page - 1));
    if (mmap(lost, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      g_pages_lost = 1;
      return;
    }
  }
  sigaction(SIGBUS, &g_previous_action, nullptr);
}

class PosixView final : public MappedView {
 public:
  PosixView(unsigned char* data, std::int64_t size) : data_(data), size_(size) {}
  ~PosixView() override {
    munmap(data_, static_cast<std::size_t>(size_));
    sigaction(SIGBUS, &g_previous_action, nullptr);
    g_view_begin.store(0);
    g_view_end.store(0);
  }

  const unsigned char* data() const override { return data_; }
  std::int64_t size() const override { return size_; }
  bool pages_lost() const override {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return g_pages_lost != 0;
  }

  void release_below(std::int64_t offset) override {
    const std::int64_t end = (offset < size_ ? offset : size_) / page * page;
    if (end > released_) {
      madvise(data_ + released_, static_cast<std::size_t>(end - released_), MADV_DONTNEED);
      released_ = end;
    }
  }

 private:
  unsigned char* const data_;
  const std::int64_t size_;
  const std::int64_t page = static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
  std::int64_t released_ = 0;
};

// Maps the file at an address that is a multiple of the view's part size: the kernel can then map
// each huge page of the page cache that holds the file whole, and give it back as cheaply.
void* map_aligned(int fd, std::size_t length) {
  const std::size_t reserved = length + kViewAlignment;
  void* area =
      mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (area == MAP_FAILED) return MAP_FAILED;
  const auto begin = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (begin + kViewAlignment - 1) / kViewAlignment * kViewAlignment;
  void* data =
      mmap(reinterpret_cast<void*>(aligned), length, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0);
  if (data == MAP_FAILED) {
    munmap(area, reserved);
    return MAP_FAILED;
  }
  // The reservation's parts before and after the view are given back.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t view_end = (aligned + length + page - 1) / page * page;
  if (aligned > begin) munmap(area, aligned - begin);
  if (begin + reserved > view_end)
    munmap(reinterpret_cast<void*>(view_end), begin + reserved - view_end);
  return data;
}

}  // namespace

std::unique_ptr<MappedView> map_posix_view(int fd, std::int64_t length) {
  if (length <= 0 || g_view_begin.load() != 0) return nullptr;
  void* data = map_aligned(fd, static_cast<std::size_t>(length));
  if (data == MAP_FAILED) return nullptr;
  struct sigaction action = {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGBUS, &action, &g_previous_action) != 0) {
    munmap(data, static_cast<std::size_t>(length));
    return nullptr;
  }
  g_pages_lost = 0;
  g_view_begin.store(reinterpret_cast<std::uintptr_t>(data));
  g_view_end.store(reinterpret_cast<std::uintptr_t>(data) + static_cast<std::uintptr_t>(length));
  return std::make_unique<PosixView>(static_cast<unsigned char*>(data), length);
}

}  // namespace finalcon
