// The input unit as the skip-ahead scan (src/scan) sees it: the one door through which that scan
// reaches the unit beyond the header reads that every scan makes. It passes over values records
// after checking each as a read would, walks pairs in a view of the file and resumes the unit's
// reads after them, reads the final arrays at their offsets once the scan has ended, and hands
// helper threads a reader of the file and the short fills' source.
//
// A ScanInput refers to a unit (unit.h) that outlives it; it is used by the thread that owns the
// unit, like the unit itself. Only a regular input file is scanned this way, and only once the
// first header read has opened it: before that, and for other files, the reader and the view are
// null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "files/buffered_file.h"
#include "files/disk.h"
#include "files/records.h"

namespace finalcon {

class Unit;

// Where the unit's next read begins: its file offset, and the bytes from there that the unit's
// buffer already holds.
struct ReadPosition {
  std::int64_t offset = 0;
  std::span<const unsigned char> buffered;
};

class ScanInput {
 public:
  explicit ScanInput(Unit& unit) : unit_(unit) {}

  // Checks a record exactly as a read of items of `item_bytes` bytes in all would, with the same
  // outcome, and moves past it without copying the items. On success `place` tells where the
  // items' bytes lie, for read_at().
  Outcome pass(std::size_t item_bytes, RecordPlace& place);

  // Reads `size` bytes at `offset` straight into `data`, as the file holds them now, leaving the
  // unit's reads where they are. End of file when the file ends first.
  Outcome read_at(void* data, std::size_t size, std::int64_t offset);

  // The file's length as the platform reports it now.
  Outcome length_now(std::int64_t& length);
  // The file's length as last learned: when it was opened, or when a read or length_now() last
  // asked for it.
  std::int64_t known_length() const;

  // A reader of the file for helper threads, or null when the disk hands none out.
  std::unique_ptr<PositionedReader> parallel_reader();
  // A view of the file as long as it is now, or null when the disk hands none out.
  std::unique_ptr<MappedView> map_view();

  ReadPosition read_position() const;
  // Moves the unit's reads forward to `offset` as reading every byte up to there would have
  // (BufferedFile::resume_at); the bytes passed must be the file's and hold whole records.
  // `window` receives the offset of the fill that this needed, or -1.
  Outcome resume_at(std::int64_t offset, std::int64_t& window);

  // Short fills after a move of the position are asked of `source` first; null detaches it.
  void attach_fill_source(FillSource* source);

 private:
  Unit& unit_;
};

}  // namespace finalcon
