/*
 * Gives a scan of the input what lies beneath its unit's record reads: the buffered file's
 * position, lengths and reads at an offset, and the disk's parallel reader and mapped view on the
 * same handle.
 */
#include "files/scan_input.h"

#include "files/unit.h"

namespace finalcon {

Outcome ScanInput::pass(std::size_t item_bytes, RecordPlace& place) {
  // The null destination moves no payload to the caller, yet the record is still read through its
  // framing and `place` is filled.
  const Bytes passed = {nullptr, item_bytes};
  return unit_.read(std::span<const Bytes>(&passed, 1), &place);
}

Outcome ScanInput::read_at(void* data, std::size_t size, std::int64_t offset) {
  return unit_.file_.read_at(data, size, offset);
}

Outcome ScanInput::length_now(std::int64_t& length) { return unit_.file_.length_now(length); }

std::int64_t ScanInput::known_length() const { return unit_.file_.known_length(); }

std::unique_ptr<PositionedReader> ScanInput::parallel_reader() {
  // Null tells the caller that the unit is not open or its file not regular, so it must have
  // another way to read.
  if (unit_.state_ != Unit::State::kOpen || !unit_.is_regular_file()) return nullptr;
  return unit_.disk_.parallel_reader(unit_.file_.handle());
}

std::unique_ptr<MappedView> ScanInput::map_view() {
  if (unit_.state_ != Unit::State::kOpen || !unit_.is_regular_file()) return nullptr;
  return unit_.disk_.map(unit_.file_.handle());
}

ReadPosition ScanInput::read_position() const {
  const BufferedFile& file = unit_.file_;
  // The bytes are those still unread in the file's own buffer, neither copied nor consumed; the
  // offset belongs to the first of them.
  return {file.read_offset(), {file.next_bytes(), file.available()}};
}

Outcome ScanInput::resume_at(std::int64_t offset, std::int64_t& window) {
  return unit_.file_.resume_at(offset, window);
}

void ScanInput::attach_fill_source(FillSource* source) { unit_.file_.set_fill_source(source); }

}  // namespace finalcon
