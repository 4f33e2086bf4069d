// The reading shared by the symbol table readers: little-endian numbers, and tables and texts
// checked against the file's length before they are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "traceback/symbol_table.h"

namespace finalcon::symbols {

using Byte = unsigned char;

// Symbols are read in runs of about this many bytes.
inline constexpr std::size_t kSymbolRunBytes = 16384;

// The little-endian unsigned number of `width` bytes at `at`.
inline std::uint64_t number(const Byte* at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i > 0; --i) value = value << 8 | at[i - 1];
  return value;
}

bool within(const FileBytes& file, std::uint64_t offset, std::uint64_t size);

// Whether a table of `count` entries of `entry_bytes` each at `offset` lies inside the file.
bool table_within(const FileBytes& file, std::uint64_t offset, std::uint64_t count,
                  std::uint64_t entry_bytes);

// Reads entry `index` of a table that table_within() has accepted: its first `size` bytes.
bool read_entry(const FileBytes& file, std::uint64_t table, std::uint64_t index,
                std::uint64_t entry_bytes, Byte* data, std::size_t size);

// The text at `offset` up to its terminating zero byte, from a string table of `table_size` bytes
// at `table`; none when it is empty, does not end inside the table, or is too long.
std::optional<std::string> text_at(const FileBytes& file, std::uint64_t table,
                                   std::uint64_t table_size, std::uint64_t offset);

}  // namespace finalcon::symbols
