// A unit: one of the program's two file connections, the input unit (10) and the output unit
// (11), tying the name and file rules (file_policy.h), the buffered file (buffered_file.h) and
// the record framing (records.h) together.
//
// open() connects a name to the unit: it checks the name, creates a missing file empty (or,
// for the input, fails on it) and records what the file is, but leaves the file untouched. The
// first record transfer opens the file for transfer. Records are read and written whole, front to
// back. Reads and writes return an Outcome; callers that do not want a status pass it to require().
// finish() ends the unit at the end of the run. A unit is used by one thread; parallel_reader()
// serves others.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "files/buffered_file.h"
#include "files/disk.h"
#include "files/records.h"

namespace finalcon {

class Unit {
 public:
  Unit(Disk& disk, int number) : disk_(disk), number_(number), file_(disk, number) {}
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // Connects the unit to the file that the 80-character name field names, in `style`; a name
  // that names no file is created empty or fails the open, as `if_missing` says, here and at the
  // first transfer. A failure raises the report of `statement`.
  void open(std::span<const char> name_field, Style style, int statement,
            IfMissing if_missing = IfMissing::kCreate);

  // Reads one record into `items`, filled in order (records.h). Outcomes: 0; -1 when the file
  // ends where the read needs a byte; 134 when a record-framed payload is shorter than the items;
  // 1, 22, 62, 72 when the file cannot be opened for transfer or read.
  Outcome read(std::span<const Bytes> items);

  // Checks a record exactly as read() would for items of `item_bytes` bytes in all, with the
  // same outcome, and moves past it without copying the items. On success `items_offset` is the
  // file offset of the items' bytes, for read_at(). Only for a regular file.
  Outcome pass(std::size_t item_bytes, std::int64_t& items_offset);

  // Reads `size` bytes at `offset` straight into `data`: the items of a record that pass()
  // found, read once the scan has ended.
  Outcome read_at(void* data, std::size_t size, std::int64_t offset);

  // Writes one record from `items`, in order, with the style's framing.
  Outcome write(std::span<const ConstBytes> items);

  // Ends the unit at the end of the run: a unit that wrote passes on its buffer and is cut back
  // to the bytes this run wrote; an open unit is closed. Failures go to `report`, and the
  // finishing goes on.
  void finish(const EndingReport& report);

  int number() const { return number_; }
  Style style() const { return style_; }
  bool is_regular_file() const { return info_.kind == FileKind::kRegular; }
  // The length of a regular file when it was opened for transfer.
  std::int64_t length_at_open() const { return file_.known_length(); }
  // A reader of the open input file for helper threads, or null when the disk hands none out.
  std::unique_ptr<PositionedReader> parallel_reader();
  // A view of the open input file as long as it is now, or null when the disk hands none out.
  std::unique_ptr<MappedView> map_view();
  // The file offset of the next byte a read takes, and the bytes from there that the buffer holds.
  std::int64_t read_offset() const { return file_.read_offset(); }
  std::span<const unsigned char> buffered_bytes() const {
    return {file_.next_bytes(), file_.available()};
  }
  // Moves the read offset forward to `offset` as reading every byte up to there would have
  // (buffered_file.h); the bytes passed must be the file's and hold whole records.
  Outcome resume_at(std::int64_t offset, std::int64_t& window) {
    return file_.resume_at(offset, window);
  }
  // Short fills after a move of the position are asked of `source` first; null detaches it.
  void attach_fill_source(FillSource* source) { file_.set_fill_source(source); }

 private:
  enum class State { kUnconnected, kConnected, kOpen, kClosed };
  enum class LastOperation { kNone, kRead, kWrite };

  Outcome begin_transfer(bool writing);
  Outcome read_items(std::span<const Bytes> items, std::int64_t* items_offset);

  Disk& disk_;
  const int number_;
  std::string path_;
  Style style_ = Style::kRecordFramed;
  IfMissing if_missing_ = IfMissing::kCreate;
  State state_ = State::kUnconnected;
  LastOperation last_operation_ = LastOperation::kNone;
  PathInfo info_;  // what the open found
  BufferedFile file_;
};

}  // namespace finalcon
