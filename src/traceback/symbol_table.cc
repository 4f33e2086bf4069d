/*
 * Turns offsets and counts found in a file into bounded reads. The range checks compare by
 * subtraction and division, so that huge values cannot wrap around, and text_at() and
 * table_within() both rest on within(). PositionedFile::read() repeats partial reads until the
 * whole range has arrived or one fails.
 */
#include "traceback/symbol_table.h"

#include <algorithm>
#include <vector>

#include "traceback/symbol_reading.h"

namespace finalcon {
namespace symbols {

bool within(const FileBytes& file, std::uint64_t offset, std::uint64_t size) {
  // The first test keeps the subtraction from wrapping: in a file of 100 bytes, offset 90 admits
  // sizes up to 10.
  return offset <= file.size() && size <= file.size() - offset;
}

bool table_within(const FileBytes& file, std::uint64_t offset, std::uint64_t count,
                  std::uint64_t entry_bytes) {
  return entry_bytes != 0 && count <= file.size() / entry_bytes &&
         within(file, offset, count * entry_bytes);
}

bool read_entry(const FileBytes& file, std::uint64_t table, std::uint64_t index,
                std::uint64_t entry_bytes, Byte* data, std::size_t size) {
  return size <= entry_bytes && file.read(table + index * entry_bytes, data, size);
}

std::optional<std::string> text_at(const FileBytes& file, std::uint64_t table,
                                   std::uint64_t table_size, std::uint64_t offset) {
  if (offset >= table_size || !within(file, table, table_size)) return std::nullopt;
  // One byte more than the longest name leaves room for its zero byte: 1024 characters pass, 1025
  // show no end.
  const std::size_t room = static_cast<std::size_t>(
      std::min<std::uint64_t>(table_size - offset, kLongestRoutineName + 1));
  std::vector<Byte> bytes(room);
  if (!file.read(table + offset, bytes.data(), room)) return std::nullopt;
  const auto end = std::find(bytes.begin(), bytes.end(), Byte{0});
  if (end == bytes.begin() || end == bytes.end()) return std::nullopt;
  return std::string(bytes.begin(), end);
}

}  // namespace symbols

bool PositionedFile::read(std::uint64_t offset, void* data, std::size_t size) const {
  if (offset > size_ || size > size_ - offset) return false;
  auto* at = static_cast<symbols::Byte*>(data);
  while (size > 0) {
    const std::size_t n = read_part(offset, at, size);
    // Zero would repeat forever, and a count above the request would wrap `size`.
    if (n == 0 || n > size) return false;
    at += n;
    offset += n;
    size -= n;
  }
  return true;
}

}  // namespace finalcon
