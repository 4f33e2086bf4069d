#include "files/unit.h"

#include <bit>
#include <cstring>

#include "files/read_ahead.h"

namespace finalcon {

static_assert(
    std::endian::native == std::endian::little,
    "record items are moved as their bytes in memory, which the files hold little-endian");

namespace {

Outcome ok() { return {}; }

Outcome failure(int status, Severity severity, std::string message) {
  return {status, severity, std::move(message)};
}

std::string unit_text(const Unit& unit) { return "(unit=" + unit_insert(unit.number) + ")."; }

Outcome platform_failure(Unit& unit, const char* operation, int error) {
  return failure(read_status::kPlatform, Severity::kSevere,
                 platform_failure_line(unit.disk.error_text(error), operation, error, unit.number));
}

Outcome end_of_file(const Unit& unit) {
  return failure(read_status::kEndOfFile, Severity::kSevere,
                 "An endfile record was detected in a READ statement " + unit_text(unit));
}

Outcome end_of_record(const Unit& unit) {
  return failure(read_status::kEndOfRecord, Severity::kError,
                 "End of record was detected " + unit_text(unit));
}

bool is_regular(const Unit& unit) { return unit.info.kind == FileKind::kRegular; }

// Opens the file for transfer at the first record transfer, then checks the transfer's
// permission.
Outcome begin_transfer(Unit& unit, bool writing) {
  if (unit.state == UnitState::kConnected) {
    if (unit.info.kind == FileKind::kDirectory) {
      return failure(read_status::kDirectory, Severity::kError,
                     "An I/O statement cannot be executed for a directory " + unit_text(unit));
    }
    // Checked before any open: opening a pipe or device could wait for its other end first.
    if (unit.style == Style::kRecordFramed && !is_regular(unit) &&
        !(writing && unit.info.null_device)) {
      return failure(read_status::kTerminalDevice, Severity::kError,
                     "An unformatted I/O statement cannot be executed for a terminal device " +
                         unit_text(unit));
    }
    // A regular file is opened for reading and writing unless it is read-only; a pipe or device
    // only for the transfer at hand, so that a pipe read sees the end of its writer's data.
    Access regular_attempts[] = {Access::kReadWrite, Access::kReadOnly, Access::kWriteOnly};
    std::span<const Access> attempts(regular_attempts);
    Access single = writing ? Access::kWriteOnly : Access::kReadOnly;
    if (!is_regular(unit)) {
      attempts = std::span<const Access>(&single, 1);
    } else if (!unit.info.writable) {
      attempts = attempts.subspan(1, 1);
    }
    DiskResult opened;
    for (Access access : attempts) {
      opened = unit.disk.open(unit.path, access);
      if (opened.error == 0) break;
    }
    if (opened.error != 0) return platform_failure(unit, "CreateFile", opened.error);
    unit.handle = static_cast<Handle>(opened.value);
    if (is_regular(unit)) {
      DiskResult length = unit.disk.length(unit.handle);
      if (length.error != 0) {
        unit.disk.close(unit.handle);
        unit.handle = kNoHandle;
        return platform_failure(unit, "SetFilePointer", length.error);
      }
      unit.file_length = length.value;
    }
    unit.buffer.fill = unit.buffer.position = 0;
    unit.buffer.end_of_file = false;
    unit.file_position = 0;
    unit.state = UnitState::kOpen;
  }
  if (is_regular(unit) && (writing ? !unit.info.writable : !unit.info.readable)) {
    return failure(read_status::kPermission, Severity::kSevere,
                   "Permission denied " + unit_text(unit));
  }
  return ok();
}

// ---- Reading -------------------------------------------------------------------------------

std::size_t available(const Unit& unit) { return unit.buffer.fill - unit.buffer.position; }

// One platform read at the file position, which it advances. A regular file is read at an
// explicit offset, so moving past bytes costs no call of its own; a pipe or device is read in turn.
DiskResult read_at_position(Unit& unit, void* data, std::size_t size) {
  DiskResult got = is_regular(unit) ? unit.disk.read_at(unit.handle, data, size, unit.file_position)
                                    : unit.disk.read(unit.handle, data, size);
  if (got.error == 0) unit.file_position += got.value;
  return got;
}

// Moves the file position forward to `target` without reading what lies between.
Outcome move_position(Unit& unit, std::int64_t target) {
  if (!is_regular(unit)) {
    DiskResult at = unit.disk.seek(unit.handle, target);
    if (at.error != 0) return platform_failure(unit, "SetFilePointer", at.error);
  }
  unit.file_position = target;
  unit.buffer.fill = unit.buffer.position = 0;
  unit.buffer.after_seek = true;
  return ok();
}

// Fills the empty buffer with one platform read at the file position, or with the window the
// read-ahead already holds for a short fill there.
Outcome fill_buffer(Unit& unit) {
  TransferBuffer& b = unit.buffer;
  const bool short_fill = b.after_seek;
  b.after_seek = false;
  DiskResult got;
  if (short_fill && unit.read_ahead != nullptr &&
      unit.read_ahead->take(unit.file_position, b.bytes, got)) {
    unit.file_position += got.value;
  } else {
    got = read_at_position(unit, b.bytes, short_fill ? kFillAfterSeekBytes : kTransferBufferBytes);
  }
  b.fill = b.position = 0;
  if (got.error != 0) return platform_failure(unit, "ReadFile", got.error);
  b.fill = static_cast<std::size_t>(got.value);
  if (got.value == 0) b.end_of_file = true;
  return ok();
}

// Moves the next `size` bytes of the file into `data`, or past them when `data` is null. A part
// of `size` bytes or more beyond the buffer moves straight between the file and `data` (or is
// passed by moving the file position) instead of through the buffer. `moved` counts the bytes
// taken; the outcome is end of file when the file ends first.
Outcome take(Unit& unit, unsigned char* data, std::size_t size, std::size_t& moved) {
  TransferBuffer& b = unit.buffer;
  moved = 0;
  while (moved < size) {
    std::size_t left = size - moved;
    if (available(unit) == 0 && left >= kTransferBufferBytes) {
      if (data == nullptr) {
        // Passing over the bytes: they must be in the file, as a read would find them.
        std::int64_t in_file = unit.file_length - unit.file_position;
        std::int64_t present = in_file < 0 ? 0 : in_file;
        if (present < static_cast<std::int64_t>(left)) {
          moved += static_cast<std::size_t>(present);
          return end_of_file(unit);
        }
        moved = size;
        return move_position(unit, unit.file_position + static_cast<std::int64_t>(left));
      }
      DiskResult got = read_at_position(unit, data + moved, left);
      if (got.error != 0) return platform_failure(unit, "ReadFile", got.error);
      if (got.value == 0) {
        b.end_of_file = true;
        return end_of_file(unit);
      }
      moved += static_cast<std::size_t>(got.value);
      continue;
    }
    if (available(unit) == 0) {
      if (Outcome filled = fill_buffer(unit); !filled.ok()) return filled;
      if (b.fill == 0) return end_of_file(unit);
    }
    std::size_t n = available(unit) < left ? available(unit) : left;
    if (data != nullptr) std::memcpy(data + moved, b.bytes + b.position, n);
    b.position += n;
    moved += n;
  }
  return ok();
}

// Fills one item; an item of up to kStagedItemBytes changes only when all its bytes arrived.
Outcome take_item(Unit& unit, const Bytes& item, std::size_t size) {
  TransferBuffer& b = unit.buffer;
  if (available(unit) >= size) {
    // All `size` bytes are in the buffer, the usual case; a small item that gets fewer bytes than
    // its size keeps its old value, as below.
    if (item.data != nullptr && (size == item.size || size > kStagedItemBytes))
      std::memcpy(item.data, b.bytes + b.position, size);
    b.position += size;
    return ok();
  }
  std::size_t moved = 0;
  if (item.data == nullptr) return take(unit, nullptr, size, moved);
  if (size > kStagedItemBytes)
    return take(unit, static_cast<unsigned char*>(item.data), size, moved);
  unsigned char staged[kStagedItemBytes];
  Outcome got = take(unit, staged, size, moved);
  if (got.ok() && size == item.size) std::memcpy(item.data, staged, size);
  return got;
}

// Makes sure that at least one byte follows: the end of the file otherwise.
Outcome require_a_byte(Unit& unit) {
  if (available(unit) > 0) return ok();
  if (Outcome filled = fill_buffer(unit); !filled.ok()) return filled;
  return unit.buffer.fill == 0 ? end_of_file(unit) : ok();
}

// Passes over the unread rest of a record-framed payload and its trailing length field: inside
// the buffer, by moving the file position when it reaches more than a buffer's size beyond the
// buffer, else by refilling. Ends with end of file only when the file ends before any byte of
// the rest could be read.
Outcome skip_rest(Unit& unit, std::size_t distance) {
  TransferBuffer& b = unit.buffer;
  std::size_t in_buffer = available(unit);
  if (distance <= in_buffer) {
    b.position += distance;
    return ok();
  }
  std::size_t beyond = distance - in_buffer;
  b.position = b.fill;
  if (beyond > kTransferBufferBytes) {
    return move_position(unit, unit.file_position + static_cast<std::int64_t>(beyond));
  }
  std::size_t skipped = in_buffer;
  while (skipped < distance) {
    if (Outcome filled = fill_buffer(unit); !filled.ok()) return filled;
    if (b.fill == 0) return skipped == 0 ? end_of_file(unit) : ok();
    std::size_t n = b.fill < distance - skipped ? b.fill : distance - skipped;
    b.position = n;
    skipped += n;
  }
  return ok();
}

// The logical read position: the file offset of the next byte a read takes.
std::int64_t read_offset(const Unit& unit) {
  return unit.file_position - static_cast<std::int64_t>(available(unit));
}

// One record read into `items`; an item with a null destination is passed over. `items_offset`
// receives the file offset of the first item byte.
Outcome read_items(Unit& unit, std::span<const Bytes> items, std::int64_t* items_offset) {
  if (Outcome opened = begin_transfer(unit, false); !opened.ok()) return opened;
  unit.last_operation = LastOperation::kRead;

  if (unit.style == Style::kRaw) {
    if (Outcome byte = require_a_byte(unit); !byte.ok()) return byte;
    if (items_offset != nullptr) *items_offset = read_offset(unit);
    for (const Bytes& item : items) {
      if (Outcome got = take_item(unit, item, item.size); !got.ok()) return got;
    }
    return ok();
  }

  unsigned char length_field[kLengthFieldBytes];
  std::size_t moved = 0;
  if (Outcome got = take(unit, length_field, kLengthFieldBytes, moved); !got.ok()) return got;
  std::int32_t declared;
  std::memcpy(&declared, length_field, sizeof declared);
  // A negative length field holds no payload.
  std::size_t payload = declared < 0 ? 0 : static_cast<std::size_t>(declared);
  if (Outcome byte = require_a_byte(unit); !byte.ok()) return byte;
  if (items_offset != nullptr) *items_offset = read_offset(unit);

  for (const Bytes& item : items) {
    std::size_t size = item.size < payload ? item.size : payload;
    if (Outcome got = take_item(unit, item, size); !got.ok()) return got;
    payload -= size;
    if (size < item.size) return end_of_record(unit);
  }
  return skip_rest(unit, payload + kLengthFieldBytes);
}

// ---- Writing -------------------------------------------------------------------------------

// Passes the buffer's bytes, followed by `extra`, on to the file in one platform call. A failed
// call drops what it could not write: the file position stays at the end of the written bytes.
Outcome flush(Unit& unit, ConstBytes extra = {nullptr, 0}) {
  TransferBuffer& b = unit.buffer;
  if (b.fill == 0 && extra.size == 0) return ok();
  ConstBytes runs[] = {{b.bytes, b.fill}, extra};
  DiskResult wrote = unit.disk.write(unit.handle, runs);
  unit.file_position += wrote.value;
  b.fill = b.position = 0;
  if (wrote.error != 0) return platform_failure(unit, "WriteFile", wrote.error);
  return ok();
}

// Appends bytes to the buffer, passing it on whenever it is full; a run of a buffer's size or
// more goes to the file together with the buffer's bytes, without being copied.
Outcome put(Unit& unit, const void* data, std::size_t size) {
  TransferBuffer& b = unit.buffer;
  if (size >= kTransferBufferBytes) return flush(unit, {data, size});
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    std::size_t room = kTransferBufferBytes - b.fill;
    std::size_t n = size < room ? size : room;
    std::memcpy(b.bytes + b.fill, bytes, n);
    b.fill += n;
    bytes += n;
    size -= n;
    if (b.fill == kTransferBufferBytes) {
      if (Outcome flushed = flush(unit); !flushed.ok()) return flushed;
    }
  }
  return ok();
}

}  // namespace

void require(const Outcome& outcome, int statement) {
  if (!outcome.ok()) raise_failure({outcome.message, outcome.severity, statement, {}});
}

bool path_from_name(const NameField& field, std::string& path) {
  for (std::size_t i = 0; i < kNameLength; ++i) {
    char c = field[i];
    if (c == '\0') return false;  // a platform path ends at a NUL byte: it would name another file
    if (c != '/' && c != '\\') continue;
    if (i + 1 == kNameLength) return false;
    if (field[i + 1] == '/') return false;
    if (i > 0 && field[i - 1] == ' ') return false;
  }
  std::size_t end = kNameLength;
  while (end > 0 && field[end - 1] == ' ') --end;
  path.assign(field.data(), end);
  return end > 0;
}

void open_unit(Unit& unit, const NameField& name, Style style, int statement) {
  if (!path_from_name(name, unit.path)) {
    raise_failure(
        {"The value of the FILE specifier in an OPEN statement is invalid " + unit_text(unit),
         Severity::kError,
         statement,
         {}});
  }
  unit.style = style;
  unit.info = unit.disk.query(unit.path);
  if (!unit.info.exists) {
    const char* failed_call = "open";
    if (int error = unit.disk.create_empty(unit.path, failed_call)) {
      require(platform_failure(unit, failed_call, error), statement);
    }
    unit.info = PathInfo{};
    unit.info.exists = true;
  }
  unit.state = UnitState::kConnected;
}

Outcome read_record(Unit& unit, std::span<const Bytes> items) {
  return read_items(unit, items, nullptr);
}

Outcome skip_record(Unit& unit, std::size_t item_bytes, std::int64_t& items_offset) {
  Bytes passed = {nullptr, item_bytes};
  return read_items(unit, std::span<const Bytes>(&passed, 1), &items_offset);
}

Outcome read_items_at(Unit& unit, void* data, std::size_t size, std::int64_t offset) {
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    DiskResult got = unit.disk.read_at(unit.handle, bytes + done, size - done,
                                       offset + static_cast<std::int64_t>(done));
    if (got.error != 0) return platform_failure(unit, "ReadFile", got.error);
    if (got.value == 0) return end_of_file(unit);
    done += static_cast<std::size_t>(got.value);
  }
  return ok();
}

Outcome write_record(Unit& unit, std::span<const ConstBytes> items) {
  if (Outcome opened = begin_transfer(unit, true); !opened.ok()) return opened;
  unit.last_operation = LastOperation::kWrite;
  if (unit.style == Style::kRaw) {
    for (const ConstBytes& item : items) {
      if (Outcome put_item = put(unit, item.data, item.size); !put_item.ok()) return put_item;
    }
    return ok();
  }
  std::size_t payload = 0;
  for (const ConstBytes& item : items) payload += item.size;
  const auto length = static_cast<std::int32_t>(payload);
  if (kTransferBufferBytes - unit.buffer.fill < kRecordStartRoom) {
    if (Outcome flushed = flush(unit); !flushed.ok()) return flushed;
  }
  if (Outcome lead = put(unit, &length, sizeof length); !lead.ok()) return lead;
  for (const ConstBytes& item : items) {
    if (Outcome put_item = put(unit, item.data, item.size); !put_item.ok()) return put_item;
  }
  return put(unit, &length, sizeof length);
}

void finish_unit(Unit& unit, const EndingReport& report) {
  if (unit.state != UnitState::kOpen) return;
  auto report_failure = [&](const Outcome& outcome) { report(outcome.message, outcome.severity); };
  if (unit.last_operation == LastOperation::kWrite) {
    if (Outcome flushed = flush(unit); !flushed.ok()) report_failure(flushed);
    const std::int64_t end_of_written_data = unit.file_position;
    DiskResult length = unit.disk.length(unit.handle);
    if (length.error != 0) {
      report_failure(platform_failure(unit, "SetFilePointer", length.error));
    } else if (length.value > end_of_written_data) {
      if (int error = unit.disk.truncate(unit.handle, end_of_written_data)) {
        report_failure(platform_failure(unit, "SetEndOfFile", error));
      }
    }
  }
  if (int error = unit.disk.close(unit.handle))
    report_failure(platform_failure(unit, "CloseHandle", error));
  unit.handle = kNoHandle;
  unit.state = UnitState::kClosed;
}

}  // namespace finalcon
