// Reading the records of a concentration file front to back with their framing checked: every
// malformed record throws a ToolError that names the record and its offset in the file.
//
// The rule of a checker, stricter than the program's reader (src/files/records.h), which must
// read what the program has always read: a record-framed record's leading length field must
// equal the payload's size (a negative one is refused, not taken as an empty payload) and its
// trailing length field must equal the leading one. Every size and offset comes from the format
// (src/format); the two readers share nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "format/pair_geometry.h"
#include "read/input_file.h"

namespace ucntools {

class RecordReader {
 public:
  RecordReader(InputFile& file, finalcon::Style style) : file_(file), style_(style) {}

  // Reads the next record, whose payload must be exactly payload.size() bytes, into payload.
  // Returns false when the file ends before the record's first byte. `what` names the record in
  // messages ("layer header of pair 3").
  bool read(std::span<std::byte> payload, const std::string& what);
  // The same for a payload of `size` bytes read into `payload`, which grows as the bytes arrive:
  // a record that a damaged header makes huge takes no more memory than the file has bytes.
  bool read(std::vector<std::byte>& payload, std::size_t size, const std::string& what);
  // The same checks for a record whose payload of `size` bytes is passed over, not read: on a
  // regular file the position moves past it.
  bool skip(std::size_t size, const std::string& what);
  std::uint64_t offset() const { return file_.offset(); }

  // The place of the next record, and a return to such a place (for a second reading).
  FilePlace place() const { return file_.place(); }
  void go_to(const FilePlace& place) { file_.go_to(place); }

 private:
  // Where a payload goes: into `room`, into `growing`, or (neither) passed over.
  struct Target {
    std::byte* room = nullptr;
    std::vector<std::byte>* growing = nullptr;
  };
  bool record(const Target& target, std::size_t size, const std::string& what);
  std::size_t take(const Target& target, std::size_t size);
  [[noreturn]] void malformed(const std::string& what, std::uint64_t at, const std::string& text);

  InputFile& file_;
  finalcon::Style style_;
};

}  // namespace ucntools
