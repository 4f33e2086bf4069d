/*
 * Checks one record at a time against the payload size the caller expects. Both read() forms and
 * skip() only choose a target and hand over to record(), which handles the framing, while take()
 * moves the payload. The position lives in the InputFile, so after a throw it stays wherever the
 * last read ended, possibly inside a record.
 */
#include "read/record_reader.h"

#include <algorithm>
#include <array>

#include "format/pair_geometry.h"
#include "frame/tool_error.h"

namespace ucntools {

using finalcon::kLengthFieldBytes;
using finalcon::length_field_value;
using finalcon::Style;

namespace {

// A payload read into a growing buffer grows by at most this much at a time.
constexpr std::size_t kGrowthBytes = std::size_t{16} << 20;

}  // namespace

void RecordReader::malformed(const std::string& what, std::uint64_t at, const std::string& text) {
  throw ToolError(file_.name() + ": " + what + " at offset " + std::to_string(at) + ": " + text);
}

bool RecordReader::read(std::span<std::byte> payload, const std::string& what) {
  return record({payload.data(), nullptr}, payload.size(), what);
}

bool RecordReader::read(std::vector<std::byte>& payload, std::size_t size,
                        const std::string& what) {
  return record({nullptr, &payload}, size, what);
}

bool RecordReader::skip(std::size_t size, const std::string& what) {
  return record({}, size, what);
}

std::size_t RecordReader::take(const Target& target, std::size_t size) {
  // A null `room` makes InputFile::read pass over the bytes, which is how skip() shares this path.
  if (target.growing == nullptr) return file_.read(target.room, size);
  std::vector<std::byte>& payload = *target.growing;
  std::size_t got = 0;
  while (got < size) {
    const std::size_t part = std::min(size - got, kGrowthBytes);
    // The buffer never shrinks, so records of equal size reuse it. A 40 MiB payload into an empty
    // buffer arrives as 16, 16 and 8 MiB.
    if (payload.size() < got + part) payload.resize(got + part);
    const std::size_t more = file_.read(payload.data() + got, part);
    got += more;
    if (more < part) break;
  }
  return got;
}

// Reads (or passes over) one record of `size` payload bytes.
bool RecordReader::record(const Target& target, std::size_t size, const std::string& what) {
  // Noted before anything is consumed, so messages point at the record's first byte, which in the
  // framed style is its leading length field.
  const std::uint64_t start = file_.offset();
  const std::string expected = std::to_string(size) + " bytes";
  if (style_ == Style::kRaw) {
    std::size_t got = take(target, size);
    // Tested before the zero case, so that an empty payload counts as a record and not as the end
    // of the file.
    if (got == size) return true;
    if (got == 0) return false;
    malformed(what, start,
              "file ends after " + std::to_string(got) + " of the record's " + expected);
  }
  std::array<std::byte, kLengthFieldBytes> field{};
  std::size_t got = file_.read(field.data(), field.size());
  if (got == 0) return false;
  if (got < field.size()) {
    malformed(what, start,
              "file ends inside the leading length field (" + std::to_string(got) + " of " +
                  std::to_string(kLengthFieldBytes) + " bytes)");
  }
  const std::int32_t length = length_field_value(field.data());
  // Must come before the cast below, which would turn -1 into a huge unsigned size.
  if (length < 0) malformed(what, start, "negative length field " + std::to_string(length));
  if (static_cast<std::size_t>(length) != size) {
    malformed(what, start,
              "length field says " + std::to_string(length) + " bytes, expected " + expected);
  }
  got = take(target, size);
  // This also catches a skipped payload, since passing over bytes of a regular file stops at its
  // length.
  if (got < size) {
    malformed(what, start,
              "file ends after " + std::to_string(got) + " of the record's " + expected);
  }
  // The buffer is reused; the leading value is already held in `length`.
  got = file_.read(field.data(), field.size());
  if (got < field.size()) malformed(what, start, "file ends inside the trailing length field");
  const std::int32_t trailing = length_field_value(field.data());
  if (trailing != length) {
    malformed(what, start,
              "trailing length field " + std::to_string(trailing) +
                  " disagrees with leading length field " + std::to_string(length));
  }
  return true;
}

}  // namespace ucntools
