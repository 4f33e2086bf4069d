// Storage for the final grid: the platform seam for one large, cleared block.
//
// A large block is mapped straight from the system and, where the platform has them, backed by
// huge pages, so that filling it costs a few page faults instead of one per small page.
#pragma once

#include <cstddef>

namespace finalcon {

// A cleared block of `bytes` bytes, or null when the storage cannot be obtained.
void* reserve_grid_memory(std::size_t bytes);

// Gives back a block from reserve_grid_memory() of the same size.
void release_grid_memory(void* block, std::size_t bytes);

}  // namespace finalcon
