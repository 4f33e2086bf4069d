/*
 * Turns layer headers into 44 bytes and back, writes records through a buffer, reads them again
 * with their framing checked, and prints them as exact text. Reading is layered: the pair reader
 * takes a header, fixes or checks the grid with it, and only then knows how long the values record
 * must be. In both readers false means that the file ended just before a record, while a broken
 * record throws. Writing is complete only after finish(), since the destructor closes the file
 * without passing on what is still buffered.
 */
#include "ucn_records.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "tool_platform.h"

namespace ucntools {
namespace {

// The writer's buffer gathers the small parts (length fields, headers); a part of at least
// kDirectBytes is written straight from where it lies.
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
constexpr std::size_t kDirectBytes = std::size_t{64} << 10;
// A payload read into a growing buffer grows by at most this much at a time.
constexpr std::size_t kGrowthBytes = std::size_t{16} << 20;

std::string system_text() { return std::strerror(errno); }

}  // namespace

// Places each field at its own offset instead of copying the struct, so the layout depends on
// neither the machine's byte order nor padding. The label fills bytes 16 to 31, which puts the
// column count at 32. decode_header uses the same offsets, and the two must change together.
HeaderBytes encode_header(const LayerHeader& h) {
  HeaderBytes bytes{};
  std::byte* at = bytes.data();
  store_le32(at + 0, static_cast<std::uint32_t>(h.header_int1));
  store_le32(at + 4, static_cast<std::uint32_t>(h.header_int2));
  store_le32(at + 8, static_cast<std::uint32_t>(h.header_int3));
  // The real moves as its bit pattern, so that -0 and NaN payloads survive a round trip.
  store_le32(at + 12, std::bit_cast<std::uint32_t>(h.header_real));
  std::memcpy(at + 16, h.header_label.data(), kLabelBytes);
  store_le32(at + 32, static_cast<std::uint32_t>(h.column_count));
  store_le32(at + 36, static_cast<std::uint32_t>(h.row_count));
  store_le32(at + 40, static_cast<std::uint32_t>(h.layer_index));
  return bytes;
}

LayerHeader decode_header(const HeaderBytes& bytes) {
  const std::byte* at = bytes.data();
  LayerHeader h;
  h.header_int1 = static_cast<std::int32_t>(load_le32(at + 0));
  h.header_int2 = static_cast<std::int32_t>(load_le32(at + 4));
  h.header_int3 = static_cast<std::int32_t>(load_le32(at + 8));
  h.header_real = std::bit_cast<float>(load_le32(at + 12));
  std::memcpy(h.header_label.data(), at + 16, kLabelBytes);
  h.column_count = static_cast<std::int32_t>(load_le32(at + 32));
  h.row_count = static_cast<std::int32_t>(load_le32(at + 36));
  h.layer_index = static_cast<std::int32_t>(load_le32(at + 40));
  return h;
}

float load_value(const std::byte* at) { return std::bit_cast<float>(load_le32(at)); }

const char* style_name(Style style) {
  return style == Style::kRecordFramed ? "record-framed" : "raw";
}

bool is_layer_grid(const Grid& grid) {
  // One factor is widened before multiplying: 65536 x 65536 is 4294967296, which 32 bits cannot
  // hold, and is then refused against the limit of 536870911 values.
  return grid.columns >= 0 && grid.rows >= 0 &&
         std::int64_t{grid.columns} * grid.rows <= kMaxValuesPerRecord;
}

std::size_t values_bytes(const Grid& grid) {
  return static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows) * kValueBytes;
}

// ---- RecordWriter

namespace {

std::FILE* created(const std::string& path) {
  std::string failure;
  std::FILE* file = open_file(path, OpenFor::kWriting, failure);
  if (file == nullptr) throw ToolError(path + ": cannot create: " + failure);
  return file;
}

}  // namespace

// The file is opened before the other constructor runs, so a failure to create it throws before
// there is a writer to destroy.
RecordWriter::RecordWriter(const std::string& path, Style style)
    : RecordWriter(created(path), path, style) {}

RecordWriter::RecordWriter(std::FILE* file, const std::string& path, Style style, bool close)
    : path_(path), style_(style), file_(file), close_(close) {
  // This class buffers itself: the stream passes every write on at once.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.reserve(kBufferBytes);
}

// Reached with the file still open only when finish() was not called or its flush threw; buffered
// bytes are then dropped.
RecordWriter::~RecordWriter() {
  if (file_ != nullptr && close_) std::fclose(file_);
}

void RecordWriter::write(std::initializer_list<std::span<const std::byte>> parts) {
  std::size_t length = 0;
  for (const auto& part : parts) length += part.size();
  std::array<std::byte, kLengthFieldBytes> field{};
  if (style_ == Style::kRecordFramed) {
    // Checked before the first put, so a record that is too long leaves none of its bytes in the
    // output.
    if (length > INT32_MAX)
      throw ToolError(path_ + ": a record of " + std::to_string(length) +
                      " bytes does not fit a length field");
    store_le32(field.data(), static_cast<std::uint32_t>(length));
    put(field);
  }
  for (const auto& part : parts) put(part);
  if (style_ == Style::kRecordFramed) put(field);
}

void RecordWriter::put(std::span<const std::byte> bytes) {
  // Flushing before a direct write keeps the bytes in order. It also keeps the buffer within its
  // reserved size: with 1048570 bytes waiting, a 44-byte header would pass 1048576, so the buffer
  // is emptied first.
  if (buffer_.size() + bytes.size() > kBufferBytes || bytes.size() >= kDirectBytes) flush();
  if (bytes.size() >= kDirectBytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
      throw ToolError(path_ + ": write failed: " + system_text());
    }
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void RecordWriter::flush() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    throw ToolError(path_ + ": write failed: " + system_text());
  }
  buffer_.clear();
}

void RecordWriter::finish() {
  flush();
  std::FILE* file = file_;
  // Cleared before closing, so that the destructor does not close the file a second time if this
  // throws. The writer cannot be used afterwards.
  file_ = nullptr;
  // The conditional covers the whole test: a closed stream is judged by fclose alone, and fflush
  // and ferror are asked only of a stream that stays open.
  if (close_ ? std::fclose(file) != 0 : std::fflush(file) != 0 || std::ferror(file)) {
    throw ToolError(path_ + ": write failed: " + system_text());
  }
}

// ---- RecordReader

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

// Returns the bytes obtained, fewer than `size` when the file ends early. A growing payload of 40
// MiB arrives in parts of 16, 16 and 8 MiB, and a short part ends the loop. The vector is never
// shrunk here, so it keeps its length when it was already longer.
std::size_t RecordReader::take(const Target& target, std::size_t size) {
  if (target.growing == nullptr) return file_.read(target.room, size);
  std::vector<std::byte>& payload = *target.growing;
  std::size_t got = 0;
  while (got < size) {
    const std::size_t part = std::min(size - got, kGrowthBytes);
    if (payload.size() < got + part) payload.resize(got + part);
    const std::size_t more = file_.read(payload.data() + got, part);
    got += more;
    if (more < part) break;
  }
  return got;
}

// Reads (or passes over) one record of `size` payload bytes.
bool RecordReader::record(const Target& target, std::size_t size, const std::string& what) {
  const std::uint64_t start = file_.offset();
  const std::string expected = std::to_string(size) + " bytes";
  if (style_ == Style::kRaw) {
    std::size_t got = take(target, size);
    // Tested before the zero case, so that an empty payload, as a grid with no rows gives, counts
    // as a record found and not as the end of the file.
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
              "file ends inside the leading length field (" + std::to_string(got) + " of 4 bytes)");
  }
  const auto length = static_cast<std::int32_t>(load_le32(field.data()));
  // Must come before the conversion to an unsigned size below, which would turn -1 into a huge
  // length.
  if (length < 0) malformed(what, start, "negative length field " + std::to_string(length));
  if (static_cast<std::size_t>(length) != size) {
    malformed(what, start,
              "length field says " + std::to_string(length) + " bytes, expected " + expected);
  }
  got = take(target, size);
  if (got < size) {
    malformed(what, start,
              "file ends after " + std::to_string(got) + " of the record's " + expected);
  }
  got = file_.read(field.data(), field.size());
  if (got < field.size()) malformed(what, start, "file ends inside the trailing length field");
  const auto trailing = static_cast<std::int32_t>(load_le32(field.data()));
  if (trailing != length) {
    malformed(what, start,
              "trailing length field " + std::to_string(trailing) +
                  " disagrees with leading length field " + std::to_string(length));
  }
  return true;
}

// ---- PairReader

PairReader::PairReader(InputFile& file, Style style, std::optional<Grid> grid, bool grid_given,
                       bool places)
    : name_(file.name()),
      grid_(grid),
      grid_given_(grid_given),
      places_(places),
      reader_(file, style) {}

void PairReader::check_grid(const LayerHeader& h, const std::string& pair, std::uint64_t at) {
  const Grid grid = {h.column_count, h.row_count};
  const std::string where = name_ + ": layer header" + pair + " at offset " + std::to_string(at);
  const std::string counts =
      std::to_string(grid.columns) + " columns x " + std::to_string(grid.rows) + " rows";
  // Without a given grid, the first header sets the one that later headers are held to; it has to
  // pass is_layer_grid because values_bytes relies on that.
  if (!grid_) {
    if (!is_layer_grid(grid)) {
      throw ToolError(where + ": its grid is " + counts + ", which no layer values record holds");
    }
    grid_ = grid;
  } else if (grid != *grid_) {
    throw ToolError(where + ": its grid is " + counts + ", not the " +
                    std::to_string(grid_->columns) + " x " + std::to_string(grid_->rows) +
                    (grid_given_ ? " given" : " of pair 1"));
  }
}

bool PairReader::next(const std::function<bool(const PairAt&)>& wanted) {
  // The number is raised only after a header was read, so messages use the coming number while
  // pairs() does not count the end of the file.
  const std::string pair = " of pair " + std::to_string(pair_.number + 1);
  const FilePlace at = places_ ? reader_.place() : FilePlace{{}, reader_.offset()};
  if (!reader_.read(pair_.bytes, "layer header" + pair)) return false;
  pair_.header = decode_header(pair_.bytes);
  pair_.place = at;
  ++pair_.number;
  // Has to precede values_bytes below, since it may be what sets grid_; `wanted` too sees only
  // headers whose grid agrees.
  check_grid(pair_.header, pair, at.offset);
  has_values_ = !wanted || wanted(pair_);
  const std::uint64_t values_at = reader_.offset();
  const std::size_t size = values_bytes(*grid_);
  // When the record is skipped, values_ still holds what an earlier pair left there, so
  // has_values() must be asked first.
  const bool found = has_values_ ? reader_.read(values_, size, "layer values" + pair)
                                 : reader_.skip(size, "layer values" + pair);
  if (!found) {
    throw ToolError(name_ + ": layer values" + pair + " at offset " + std::to_string(values_at) +
                    ": file ends after the layer header");
  }
  return true;
}

void PairReader::go_to(const PairAt& at) {
  reader_.go_to(at.place);
  // One less, because next() adds one: going to pair 7 stores 6, and the following read is
  // numbered 7 again.
  pair_.number = at.number - 1;
}

// ---- listing

void print_listing_header(std::FILE* out, const LayerHeader& h) {
  std::fprintf(out, "header %d %d %d %08X ", h.header_int1, h.header_int2, h.header_int3,
               std::bit_cast<std::uint32_t>(h.header_real));
  // Through unsigned char, because a negative char would widen with its sign and print E9 as
  // FFFFFFE9.
  for (char c : h.header_label) std::fprintf(out, "%02X", static_cast<unsigned char>(c));
  std::fprintf(out, " %d %d %d\n", h.column_count, h.row_count, h.layer_index);
}

void print_listing_rows(std::FILE* out, std::span<const std::byte> values, std::int32_t columns,
                        std::int32_t rows) {
  // A negative column count is taken as zero, so each row prints as a bare "row". Otherwise `at`
  // runs on from row to row: with 3 columns a row takes 12 bytes and the second starts at byte 12.
  const std::size_t row_bytes = static_cast<std::size_t>(std::max(columns, 0)) * kValueBytes;
  const std::byte* at = values.data();
  for (std::int32_t row = 0; row < rows; ++row) {
    std::fputs("row", out);
    for (const std::byte* end = at + row_bytes; at < end; at += kValueBytes) {
      std::fprintf(out, " %08X", load_le32(at));
    }
    std::fputc('\n', out);
  }
}

}  // namespace ucntools
