/*
 * Gathers records in memory and hands them to a stdio stream. write() frames the parts and passes
 * each piece to put(), which copies it into the buffer or, when it is large, empties the buffer
 * and writes it directly, so bytes reach the stream in the order given. Bytes still buffered reach
 * the file through finish() or end_after_failure(); the destructor only closes the stream.
 */
#include "write/record_writer.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "format/pair_geometry.h"
#include "frame/tool_error.h"
#include "platform/tool_platform.h"

namespace ucntools {

using finalcon::kLengthFieldBytes;
using finalcon::Style;
namespace {

// The writer's buffer gathers the small parts (length fields, headers); a part of at least
// kDirectBytes is written straight from where it lies.
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
constexpr std::size_t kDirectBytes = std::size_t{64} << 10;

std::string system_text() { return std::strerror(errno); }

std::FILE* created(const std::string& path) {
  std::string failure;
  std::FILE* file = open_file(path, OpenFor::kWriting, failure);
  if (file == nullptr) throw ToolError(path + ": cannot create: " + failure);
  return file;
}

}  // namespace

RecordWriter::RecordWriter(const std::string& path, Style style)
    : RecordWriter(created(path), path, style) {}

RecordWriter::RecordWriter(std::FILE* file, const std::string& path, Style style, bool close)
    : path_(path), style_(style), file_(file), close_(close) {
  // This class buffers itself: the stream passes every write on at once.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.reserve(kBufferBytes);
}

RecordWriter::~RecordWriter() {
  if (file_ != nullptr && close_) std::fclose(file_);
}

void RecordWriter::write(std::initializer_list<std::span<const std::byte>> parts) {
  std::size_t length = 0;
  for (const auto& part : parts) length += part.size();
  std::array<std::byte, kLengthFieldBytes> field{};
  if (style_ == Style::kRecordFramed) {
    // Checked before the first put(), so a refused record leaves none of its bytes behind. The
    // same field goes before and after the parts.
    if (length > INT32_MAX)
      throw ToolError(path_ + ": a record of " + std::to_string(length) +
                      " bytes does not fit a length field");
    finalcon::store_length_field(static_cast<std::int32_t>(length), field.data());
    put(field);
  }
  for (const auto& part : parts) put(part);
  if (style_ == Style::kRecordFramed) put(field);
}

void RecordWriter::put(std::span<const std::byte> bytes) {
  // Flushing first keeps a direct write from overtaking earlier bytes. It also bounds the buffer:
  // with 1,048,000 bytes held, a part of 1,000 would pass 1,048,576, so the buffer is emptied
  // before the part is copied in.
  if (buffer_.size() + bytes.size() > kBufferBytes || bytes.size() >= kDirectBytes) flush();
  if (bytes.size() >= kDirectBytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) write_failed();
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void RecordWriter::flush() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) write_failed();
  buffer_.clear();
}

void RecordWriter::write_failed() {
  // Set before the throw, so that end_after_failure() does not write again the bytes that flush()
  // leaves in the buffer when it fails.
  write_failed_ = true;
  throw ToolError(path_ + ": write failed: " + system_text());
}

void RecordWriter::end_after_failure() noexcept {
  if (file_ == nullptr || write_failed_) return;
  try {
    flush();
  } catch (...) {
    return;
  }
  std::fflush(file_);
}

void RecordWriter::finish() {
  flush();
  std::FILE* file = file_;
  // Cleared before closing, so that the destructor does not close the stream a second time when
  // the close fails and this throws.
  file_ = nullptr;
  if (close_ ? std::fclose(file) != 0 : std::fflush(file) != 0 || std::ferror(file)) {
    throw ToolError(path_ + ": write failed: " + system_text());
  }
}

}  // namespace ucntools
