#include "ucn_records.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace ucntools {
namespace {

// The writer's buffer gathers the small parts (length fields, headers); a part of at least
// kDirectBytes is written straight from where it lies. The reader's stream buffer is as small, so
// that a layer's values are read straight into their place and a skip moves past them instead of
// reading them.
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
constexpr std::size_t kDirectBytes = std::size_t{64} << 10;

std::string system_text() { return std::strerror(errno); }

}  // namespace

HeaderBytes encode_header(const LayerHeader& h) {
  HeaderBytes bytes{};
  std::byte* at = bytes.data();
  store_le32(at + 0, static_cast<std::uint32_t>(h.header_int1));
  store_le32(at + 4, static_cast<std::uint32_t>(h.header_int2));
  store_le32(at + 8, static_cast<std::uint32_t>(h.header_int3));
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

// ---- RecordWriter

RecordWriter::RecordWriter(const std::string& path, Style style)
    : RecordWriter(std::fopen(path.c_str(), "wb"), path, style) {}

RecordWriter::RecordWriter(std::FILE* file, const std::string& path, Style style)
    : path_(path), style_(style), file_(file) {
  if (file_ == nullptr) throw ToolError(path + ": cannot create: " + system_text());
  // This class buffers itself: the stream passes every write on at once.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.reserve(kBufferBytes);
}

RecordWriter::~RecordWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void RecordWriter::write(std::initializer_list<std::span<const std::byte>> parts) {
  std::size_t length = 0;
  for (const auto& part : parts) length += part.size();
  std::array<std::byte, kLengthFieldBytes> field{};
  if (style_ == Style::kRecordFramed) {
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
  file_ = nullptr;
  if (std::fclose(file) != 0) throw ToolError(path_ + ": write failed: " + system_text());
}

// ---- RecordReader

RecordReader::RecordReader(const std::string& path, Style style) : path_(path), style_(style) {
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) throw ToolError(path + ": cannot open: " + system_text());
  std::setvbuf(file_, nullptr, _IOFBF, kDirectBytes);
  std::error_code error;
  regular_ = std::filesystem::is_regular_file(path, error);
  if (regular_) length_ = std::filesystem::file_size(path, error);
  if (error) regular_ = false;
}

RecordReader::~RecordReader() { std::fclose(file_); }

void RecordReader::failed(const char* what) const {
  throw ToolError(path_ + ": " + what + " failed: " + system_text());
}

std::size_t RecordReader::take(std::byte* into, std::size_t size) {
  if (into == nullptr) return pass(size);
  std::size_t got = std::fread(into, 1, size, file_);
  offset_ += got;
  if (got < size && std::ferror(file_)) failed("read");
  return got;
}

// Moves past `size` bytes: by a seek on a regular file, whose length says how many of them are
// there; by reading elsewhere.
std::size_t RecordReader::pass(std::size_t size) {
  if (!regular_) {
    std::array<std::byte, 4096> scratch;
    std::size_t passed = 0;
    while (passed < size) {
      const std::size_t part = std::min(size - passed, scratch.size());
      const std::size_t got = take(scratch.data(), part);
      passed += got;
      if (got < part) break;
    }
    return passed;
  }
  const std::uint64_t left = length_ > offset_ ? length_ - offset_ : 0;
  const auto passed = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
  // A record's payload fits a 32-bit length field, so the distance fits a long.
  if (std::fseek(file_, static_cast<long>(passed), SEEK_CUR) != 0) failed("seek");
  offset_ += passed;
  return passed;
}

FilePlace RecordReader::place() const {
  FilePlace at;
  if (std::fgetpos(file_, &at.position) != 0) failed("finding the position");
  at.offset = offset_;
  return at;
}

void RecordReader::go_to(const FilePlace& at) {
  if (std::fsetpos(file_, &at.position) != 0) failed("seek");
  offset_ = at.offset;
}

void RecordReader::malformed(const std::string& what, std::uint64_t at, const std::string& text) {
  throw ToolError(path_ + ": " + what + " at offset " + std::to_string(at) + ": " + text);
}

bool RecordReader::read(std::span<std::byte> payload, const std::string& what) {
  return record(payload.data(), payload.size(), what);
}

bool RecordReader::skip(std::size_t size, const std::string& what) {
  return record(nullptr, size, what);
}

// Reads (or, without `payload`, passes over) one record of `size` payload bytes.
bool RecordReader::record(std::byte* payload, std::size_t size, const std::string& what) {
  const std::uint64_t start = offset_;
  const std::string expected = std::to_string(size) + " bytes";
  if (style_ == Style::kRaw) {
    std::size_t got = take(payload, size);
    if (got == size) return true;
    if (got == 0) return false;
    malformed(what, start,
              "file ends after " + std::to_string(got) + " of the record's " + expected);
  }
  std::array<std::byte, kLengthFieldBytes> field{};
  std::size_t got = take(field.data(), field.size());
  if (got == 0) return false;
  if (got < field.size()) {
    malformed(what, start,
              "file ends inside the leading length field (" + std::to_string(got) + " of 4 bytes)");
  }
  const auto length = static_cast<std::int32_t>(load_le32(field.data()));
  if (length < 0) malformed(what, start, "negative length field " + std::to_string(length));
  if (static_cast<std::size_t>(length) != size) {
    malformed(what, start,
              "length field says " + std::to_string(length) + " bytes, expected " + expected);
  }
  got = take(payload, size);
  if (got < size) {
    malformed(what, start,
              "file ends after " + std::to_string(got) + " of the record's " + expected);
  }
  got = take(field.data(), field.size());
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

PairReader::PairReader(const std::string& path, Style style, std::int32_t columns,
                       std::int32_t rows, bool places)
    : path_(path),
      columns_(columns),
      rows_(rows),
      places_(places),
      reader_(path, style),
      values_(static_cast<std::size_t>(std::max(columns, 0)) *
              static_cast<std::size_t>(std::max(rows, 0)) * kValueBytes) {}

bool PairReader::next(const std::function<bool(const PairAt&)>& wanted) {
  const std::string pair = " of pair " + std::to_string(pair_.number + 1);
  const FilePlace at = places_ ? reader_.place() : FilePlace{{}, reader_.offset()};
  if (!reader_.read(pair_.bytes, "layer header" + pair)) return false;
  pair_.header = decode_header(pair_.bytes);
  pair_.place = at;
  ++pair_.number;
  const LayerHeader& h = pair_.header;
  if (h.column_count != columns_ || h.row_count != rows_) {
    throw ToolError(path_ + ": layer header" + pair + " at offset " + std::to_string(at.offset) +
                    ": its grid is " + std::to_string(h.column_count) + " columns x " +
                    std::to_string(h.row_count) + " rows, not the " + std::to_string(columns_) +
                    " x " + std::to_string(rows_) + " given");
  }
  has_values_ = !wanted || wanted(pair_);
  const bool found = has_values_ ? reader_.read(values_, "layer values" + pair)
                                 : reader_.skip(values_.size(), "layer values" + pair);
  if (!found) {
    throw ToolError(path_ + ": file ends after the layer header" + pair +
                    ": its layer values record is missing");
  }
  return true;
}

void PairReader::go_to(const PairAt& at) {
  reader_.go_to(at.place);
  pair_.number = at.number - 1;
}

// ---- listing

void print_listing_header(std::FILE* out, const LayerHeader& h) {
  std::fprintf(out, "header %d %d %d %08X ", h.header_int1, h.header_int2, h.header_int3,
               std::bit_cast<std::uint32_t>(h.header_real));
  for (char c : h.header_label) std::fprintf(out, "%02X", static_cast<unsigned char>(c));
  std::fprintf(out, " %d %d %d\n", h.column_count, h.row_count, h.layer_index);
}

void print_listing_rows(std::FILE* out, std::span<const std::byte> values, std::int32_t columns,
                        std::int32_t rows) {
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

// ---- command line

std::int64_t parse_integer(std::string_view text, const char* what, std::int64_t low,
                           std::int64_t high) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    throw ToolError(std::string(what) + " must be an integer from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not '" + std::string(text) + "'");
  }
  return value;
}

Style parse_style(std::string_view text, const char* option) {
  if (text == "1") return Style::kRecordFramed;
  if (text == "2") return Style::kRaw;
  throw ToolError(std::string(option) + " must be 1 (record-framed) or 2 (raw), not '" +
                  std::string(text) + "'");
}

std::vector<std::string> parse_command_line(
    int argc, char** argv, std::size_t operands,
    const std::function<bool(const std::string& arg, const OptionValue& value)>& option) {
  std::vector<std::string> found;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const OptionValue value = [&]() -> std::string {
      if (i + 1 >= argc) throw ToolError(arg + " needs a value");
      return argv[++i];
    };
    if (option(arg, value)) continue;
    if (is_option(arg)) throw ToolError("unknown option " + arg);
    found.push_back(arg);
  }
  if (found.size() != operands) {
    throw ToolError("expected " + std::to_string(operands) + " operands, got " +
                    std::to_string(found.size()));
  }
  return found;
}

void parse_grid(std::string_view columns, std::string_view rows, std::int32_t& column_count,
                std::int32_t& row_count) {
  column_count = static_cast<std::int32_t>(parse_integer(columns, "NCOL", 0, INT32_MAX));
  row_count = static_cast<std::int32_t>(parse_integer(rows, "NROW", 0, INT32_MAX));
  if (std::int64_t{column_count} * row_count > kMaxValuesPerRecord) {
    throw ToolError("NCOL x NROW must not exceed " + std::to_string(kMaxValuesPerRecord) +
                    " values");
  }
}

}  // namespace ucntools
