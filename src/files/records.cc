/*
 * Moves one record between a buffered file and a list of items, adding or removing the length
 * fields of the framed style. A read limits each item to what is left of the declared payload and
 * lets take_item() fill it; a write puts the items in order. The first failure ends either at
 * once, with the file left where it stopped.
 */
#include "files/records.h"

#include <cstring>

namespace finalcon {
namespace {

// Fills one item with `size` of its bytes; an item of up to kStagedItemBytes changes only when
// all its bytes arrived.
Outcome take_item(BufferedFile& file, const Bytes& item, std::size_t size) {
  if (file.available() >= size) {
    // All `size` bytes are in the buffer, the usual case; a small item that gets fewer bytes than
    // its size keeps its old value, as below.
    if (item.data != nullptr && (size == item.size || size > kStagedItemBytes))
      std::memcpy(item.data, file.next_bytes(), size);
    file.consume(size);
    return {};
  }
  std::size_t moved = 0;
  if (item.data == nullptr) return file.take(nullptr, size, moved);
  if (size > kStagedItemBytes)
    return file.take(static_cast<unsigned char*>(item.data), size, moved);
  // Staging keeps the item whole: the bytes are used up from the file even when the item then
  // keeps its old value.
  unsigned char staged[kStagedItemBytes];
  Outcome got = file.take(staged, size, moved);
  if (got.ok() && size == item.size) std::memcpy(item.data, staged, size);
  return got;
}

}  // namespace

Outcome read_record_from(BufferedFile& file, Style style, std::span<const Bytes> items,
                         RecordPlace* place) {
  if (style == Style::kRaw) {
    // Asked for before `place` is set, so a read that finds no byte leaves `place` as it was.
    if (Outcome byte = file.require_a_byte(); !byte.ok()) return byte;
    if (place != nullptr) *place = {file.read_offset(), 0};
    for (const Bytes& item : items) {
      if (Outcome got = take_item(file, item, item.size); !got.ok()) return got;
    }
    return {};
  }

  unsigned char length_field[kLengthFieldBytes];
  std::size_t moved = 0;
  if (Outcome got = file.take(length_field, kLengthFieldBytes, moved); !got.ok()) return got;
  const std::int32_t declared = length_field_value(length_field);
  std::size_t payload = declared < 0 ? 0 : static_cast<std::size_t>(declared);
  if (Outcome byte = file.require_a_byte(); !byte.ok()) return byte;
  if (place != nullptr) *place = {file.read_offset(), declared};

  for (const Bytes& item : items) {
    std::size_t size = item.size < payload ? item.size : payload;
    if (Outcome got = take_item(file, item, size); !got.ok()) return got;
    payload -= size;
    // With 20 bytes declared and items of 12 and 16, the second gets 8 and the record ends here,
    // its trailing length field still unread.
    if (size < item.size) return file.end_of_record();
  }
  // What is left of the payload goes with the trailing field: 100 declared and 44 read skips 56 +
  // 4 bytes.
  return file.skip(payload + kLengthFieldBytes);
}

Outcome write_record_to(BufferedFile& file, Style style, std::span<const ConstBytes> items) {
  if (style == Style::kRaw) {
    for (const ConstBytes& item : items) {
      if (Outcome put = file.put(item.data, item.size); !put.ok()) return put;
    }
    return {};
  }
  // The leading field comes before the items, so their sizes are added up first.
  std::size_t payload = 0;
  for (const ConstBytes& item : items) payload += item.size;
  unsigned char length_field[kLengthFieldBytes];
  store_length_field(static_cast<std::int32_t>(payload), length_field);
  if (file.room() < kRecordStartRoom) {
    if (Outcome flushed = file.flush(); !flushed.ok()) return flushed;
  }
  if (Outcome lead = file.put(length_field, kLengthFieldBytes); !lead.ok()) return lead;
  for (const ConstBytes& item : items) {
    if (Outcome put = file.put(item.data, item.size); !put.ok()) return put;
  }
  return file.put(length_field, kLengthFieldBytes);
}

}  // namespace finalcon
