// Records over a buffered file: the framing of both styles and nothing else.
//
// A read fills its items in order from one record. Record-framed: the leading length field, at
// least one byte after it, the items from the payload (end of record when the payload runs out
// first), then the unread rest of the payload and the trailing length field passed over; the
// trailing field is never compared and the leading one is used unchecked (a negative one holds
// no payload). Raw: at least one byte, then exactly the items' bytes. After a failure the items
// that the read completed hold their new values; an item of up to kStagedItemBytes that was
// reached only in part keeps its old value, a larger one may hold the bytes that arrived.
//
// These are the rules the program has always read by, and its read statuses are pinned by its
// tests: a trailing length field of any value and a negative leading one are no failure here.
// The tools' reader (tools/read/record_reader.h), a checker, refuses both; the two share only the
// format (src/format), from which every size and offset here comes.
//
// A write puts one record from its items: record-framed, the length field, the items and the
// length field again, started only when kRecordStartRoom bytes of the buffer are free (else the
// buffer is passed on first); raw, the items alone.
#pragma once

#include <cstdint>
#include <span>

#include "files/buffered_file.h"
#include "format/pair_geometry.h"

namespace finalcon {

// Room a record-framed record needs in the buffer before it is started.
inline constexpr std::size_t kRecordStartRoom = 12;
// Items up to this size are taken whole or not at all by a read that fails part way.
inline constexpr std::size_t kStagedItemBytes = 64;

// A destination of a record read; a null `data` passes over the item's bytes.
struct Bytes {
  void* data;
  std::size_t size;
};

// Where a record read lies: the file offset of its first item byte and, record-framed, the
// record's leading length field (0 in the raw style).
struct RecordPlace {
  std::int64_t items_offset = 0;
  std::int32_t length_field = 0;
};

// Reads one record into `items`. `place`, when given, receives where the record lies.
Outcome read_record_from(BufferedFile& file, Style style, std::span<const Bytes> items,
                         RecordPlace* place);

// Writes one record from `items`.
Outcome write_record_to(BufferedFile& file, Style style, std::span<const ConstBytes> items);

}  // namespace finalcon
