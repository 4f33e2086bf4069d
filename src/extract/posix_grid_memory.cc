// Grid storage from anonymous mappings.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "extract/grid_memory.h"

namespace finalcon {
namespace {

constexpr std::size_t kHugePageBytes = 2u << 20;

// Below a huge page a plain cleared heap block serves.
bool mapped(std::size_t bytes) { return bytes >= kHugePageBytes; }

}  // namespace

void* reserve_grid_memory(std::size_t bytes) {
  if (!mapped(bytes)) return std::calloc(bytes == 0 ? 1 : bytes, 1);
  // Map room for a huge-page-aligned start, then give back the slack on both sides.
  const std::size_t span = bytes + kHugePageBytes;
  void* area = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(area);
  auto aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  if (aligned > start) munmap(area, aligned - start);
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t end = (aligned + bytes + page - 1) & ~(page - 1);
  if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
  // Only whole huge pages are advised, so resident memory never exceeds the grid itself.
  madvise(reinterpret_cast<void*>(aligned), bytes & ~(kHugePageBytes - 1), MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void release_grid_memory(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (!mapped(bytes)) {
    std::free(block);
    return;
  }
  munmap(block, bytes);
}

}  // namespace finalcon
