// Grid storage from the system's virtual memory: committed pages come cleared.

#include <windows.h>

#include "extract/grid_memory.h"

namespace finalcon {

void* reserve_grid_memory(std::size_t bytes) {
  return VirtualAlloc(nullptr, bytes == 0 ? 1 : bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void release_grid_memory(void* block, std::size_t) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace finalcon
