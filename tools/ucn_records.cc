#include "ucn_records.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace ucntools {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{8} << 20;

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

RecordWriter::RecordWriter(const std::string& path, Style style) : path_(path), style_(style) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw ToolError(path + ": cannot create: " + system_text());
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
  if (buffer_.size() + bytes.size() > kBufferBytes) flush();
  if (bytes.size() >= kBufferBytes) {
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
  std::setvbuf(file_, nullptr, _IOFBF, std::size_t{1} << 20);
}

RecordReader::~RecordReader() { std::fclose(file_); }

std::size_t RecordReader::take(std::byte* into, std::size_t size) {
  std::size_t got = std::fread(into, 1, size, file_);
  offset_ += got;
  if (got < size && std::ferror(file_)) throw ToolError(path_ + ": read failed: " + system_text());
  return got;
}

void RecordReader::malformed(const std::string& what, std::uint64_t at, const std::string& text) {
  throw ToolError(path_ + ": " + what + " at offset " + std::to_string(at) + ": " + text);
}

bool RecordReader::read(std::span<std::byte> payload, const std::string& what) {
  const std::uint64_t start = offset_;
  const std::string expected = std::to_string(payload.size()) + " bytes";
  if (style_ == Style::kRaw) {
    std::size_t got = take(payload.data(), payload.size());
    if (got == payload.size()) return true;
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
  if (static_cast<std::size_t>(length) != payload.size()) {
    malformed(what, start,
              "length field says " + std::to_string(length) + " bytes, expected " + expected);
  }
  got = take(payload.data(), payload.size());
  if (got < payload.size()) {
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

Style parse_style(std::string_view text) {
  if (text == "1") return Style::kRecordFramed;
  if (text == "2") return Style::kRaw;
  throw ToolError("--style must be 1 (record-framed) or 2 (raw), not '" + std::string(text) + "'");
}

}  // namespace ucntools
