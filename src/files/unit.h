// The sequential binary file layer: the input unit (10) and the output unit (11).
//
// Open() connects a name to a unit: it checks the name, creates a missing file empty and records
// what the file is, but leaves the file untouched. The first record transfer opens the file for
// transfer. Records are read and written whole, front to back, in one of two styles:
//   record-framed: a 4-byte little-endian payload length, the payload, the same length again;
//   raw:           the payload alone, records back to back.
// Every read and write moves through the unit's 8192-byte transfer buffer, except items larger
// than the buffer, which move straight between the file and the caller's storage.
//
// Reads and writes return an Outcome: status 0, or the read status and message line of the
// failure. Callers that do not want a status pass the outcome to require(), which raises it.
// Finish_unit() ends a unit at the end of the run: it passes on buffered bytes, cuts a longer
// output file back to what this run wrote, and closes the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "console/failure.h"
#include "console/name_field.h"
#include "console/termination.h"
#include "files/disk.h"

namespace finalcon {

enum class Style { kRecordFramed = 1, kRaw = 2 };

class ReadAhead;

inline constexpr std::size_t kTransferBufferBytes = 8192;
inline constexpr std::size_t kLengthFieldBytes = 4;
// Room a record-framed record needs in the buffer before it is started.
inline constexpr std::size_t kRecordStartRoom = 12;
// A fill right after the file position moved past a long record's bytes reads only this much:
// what follows there is usually a trailing length field, the next header record and the next
// record's length field (61 bytes), and a read that touches fewer cache lines costs less.
inline constexpr std::size_t kFillAfterSeekBytes = 64;
// Items up to this size are taken whole or not at all by a read that fails part way.
inline constexpr std::size_t kStagedItemBytes = 64;

// Read statuses.
namespace read_status {
inline constexpr int kOk = 0;
inline constexpr int kEndOfFile = -1;
inline constexpr int kPlatform = 1;
inline constexpr int kPermission = 22;
inline constexpr int kTerminalDevice = 62;
inline constexpr int kDirectory = 72;
inline constexpr int kEndOfRecord = 134;
}  // namespace read_status

struct Outcome {
  int status = read_status::kOk;
  Severity severity = Severity::kSevere;
  std::string message;

  bool ok() const { return status == read_status::kOk; }
};

// Raises the failure report of a failed outcome at `statement`; returns when it is ok.
void require(const Outcome& outcome, int statement);

// A destination of a record read.
struct Bytes {
  void* data;
  std::size_t size;
};

enum class UnitState { kUnconnected, kConnected, kOpen, kClosed };
enum class LastOperation { kNone, kRead, kWrite };

struct TransferBuffer {
  unsigned char bytes[kTransferBufferBytes];
  std::size_t fill = 0;      // bytes valid
  std::size_t position = 0;  // next byte to take or to fill
  bool end_of_file = false;  // a fill found no more bytes
  bool after_seek = false;   // the file position was just moved past bytes not read
};

struct Unit {
  Unit(Disk& disk, int number) : disk(disk), number(number) {}
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  Disk& disk;
  const int number;
  std::string path;
  Style style = Style::kRecordFramed;
  UnitState state = UnitState::kUnconnected;
  LastOperation last_operation = LastOperation::kNone;
  PathInfo info;  // what the open found
  Handle handle = kNoHandle;
  TransferBuffer buffer;
  std::int64_t file_position = 0;   // offset of the buffer's next fill or flush
  std::int64_t file_length = 0;     // a regular file's length when it was opened for transfer
  ReadAhead* read_ahead = nullptr;  // short fills of a regular file read in advance, if any
};

// The path a name field gives, or false when the field is not a valid file name.
bool path_from_name(const NameField& field, std::string& path);

// Connects `unit` to the file the name field names. A failure raises the report of `statement`.
void open_unit(Unit& unit, const NameField& name, Style style, int statement);

// Reads one record into `items`, filled in order. Outcomes: 0; -1 when the file ends where the
// read needs a byte (also a raw read whose items need none, at the end of the file); 134 when a
// record-framed payload is shorter than the items; 1, 22, 62, 72 when the file cannot be opened
// for transfer or read. A longer payload is read in part and its rest skipped. After a failure the
// items that the read completed hold their new values; an item of up to kStagedItemBytes that was
// reached only in part keeps its old value, a larger one may hold the bytes that arrived.
Outcome read_record(Unit& unit, std::span<const Bytes> items);

// Checks a record exactly as read_record() would for items of `item_bytes` bytes in all, with the
// same outcome, and moves past it without copying the items. On success `items_offset` is the file
// offset of the items' bytes, for read_items_at(). Only for a regular file.
Outcome skip_record(Unit& unit, std::size_t item_bytes, std::int64_t& items_offset);

// Reads `size` bytes at `offset` straight into `data`: the items of a record that skip_record()
// found, read once the scan has ended.
Outcome read_items_at(Unit& unit, void* data, std::size_t size, std::int64_t offset);

// Writes one record from `items`, in order, with the style's framing.
Outcome write_record(Unit& unit, std::span<const ConstBytes> items);

// Ends the unit at the end of the run: a unit that wrote passes on its buffer and is cut back to
// the bytes this run wrote; every open unit is closed. Failures go to `report` and the finishing
// goes on.
void finish_unit(Unit& unit, const EndingReport& report);

}  // namespace finalcon
