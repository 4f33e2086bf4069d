#include "files/buffered_file.h"

#include <cstring>

#include "report/invariant.h"

namespace finalcon {

Outcome BufferedFile::attach(Handle handle, bool positioned) {
  handle_ = handle;
  positioned_ = positioned;
  fill_ = position_ = 0;
  after_seek_ = false;
  file_position_ = 0;
  if (positioned) {
    PlatformResult length = disk_.length(handle);
    if (length.error != 0) return platform_failure(operation::kSetFilePointer, length.error);
    file_length_ = length.value;
  }
  return {};
}

Outcome BufferedFile::platform_failure(const char* operation, int error) {
  return finalcon::platform_failure(disk_.error_text(error, ErrorCodes::kSystem), operation, error,
                                    unit_number_);
}

// ---- Reading -------------------------------------------------------------------------------

std::int64_t BufferedFile::present_beyond_position() const {
  return file_length_ > file_position_ ? file_length_ - file_position_ : 0;
}

Outcome BufferedFile::refresh_length() {
  PlatformResult length = disk_.length(handle_);
  if (length.error != 0) return platform_failure(operation::kSetFilePointer, length.error);
  file_length_ = length.value;
  return {};
}

Outcome BufferedFile::length_now(std::int64_t& length) {
  Outcome asked = refresh_length();
  length = file_length_;
  return asked;
}

void BufferedFile::rewind() {
  FINALCON_INVARIANT(positioned_);
  fill_ = position_ = 0;
  after_seek_ = false;
  file_position_ = 0;
}

// One platform read at the file position, which it advances: at an explicit offset for a regular
// file, in turn for a pipe or device.
PlatformResult BufferedFile::read_at_position(void* data, std::size_t size) {
  PlatformResult got = positioned_ ? disk_.read_at(handle_, data, size, file_position_)
                                   : disk_.read(handle_, data, size);
  if (got.error == 0) file_position_ += got.value;
  return got;
}

// Moves the file position forward to `target` without reading what lies between.
Outcome BufferedFile::move_position(std::int64_t target) {
  if (!positioned_) {
    PlatformResult at = disk_.seek(handle_, target);
    if (at.error != 0) return platform_failure(operation::kSetFilePointer, at.error);
  }
  file_position_ = target;
  fill_ = position_ = 0;
  after_seek_ = true;
  return {};
}

// Fills the empty buffer with one platform read at the file position, or with the bytes the fill
// source already holds for a short fill there.
Outcome BufferedFile::fill() {
  const bool short_fill = after_seek_;
  after_seek_ = false;
  PlatformResult got;
  if (short_fill && fill_source_ != nullptr && fill_source_->take(file_position_, bytes_, got)) {
    file_position_ += got.value;
  } else {
    got = read_at_position(bytes_, short_fill ? kFillAfterSeekBytes : kTransferBufferBytes);
  }
  fill_ = position_ = 0;
  if (got.error != 0) return platform_failure(operation::kReadFile, got.error);
  fill_ = static_cast<std::size_t>(got.value);
  return {};
}

Outcome BufferedFile::take(unsigned char* data, std::size_t size, std::size_t& moved) {
  moved = 0;
  while (moved < size) {
    std::size_t left = size - moved;
    if (available() == 0 && left >= kTransferBufferBytes) {
      if (data == nullptr) {
        Outcome passed = pass_beyond_buffer(left);
        if (passed.ok()) moved = size;
        return passed;
      }
      PlatformResult got = read_at_position(data + moved, left);
      if (got.error != 0) return platform_failure(operation::kReadFile, got.error);
      if (got.value == 0) return end_of_file();
      moved += static_cast<std::size_t>(got.value);
      continue;
    }
    if (available() == 0) {
      if (Outcome filled = fill(); !filled.ok()) return filled;
      if (fill_ == 0) return end_of_file();
    }
    std::size_t n = available() < left ? available() : left;
    if (data != nullptr) std::memcpy(data + moved, bytes_ + position_, n);
    position_ += n;
    moved += n;
  }
  return {};
}

// Passes over `distance` bytes from the file position, which a read would take: they must be in
// the file, as a read would find them. A length taken earlier may be out of date (a file still
// being written grows), so it is asked again before the bytes count as missing; and a length says
// nothing of a file whose reported size is 0 but which reads (files of /proc, of some network and
// FUSE file systems), so the last of the bytes is then read, and that read decides.
Outcome BufferedFile::pass_beyond_buffer(std::size_t distance) {
  const auto bytes = static_cast<std::int64_t>(distance);
  if (present_beyond_position() < bytes) {
    if (Outcome asked = refresh_length(); !asked.ok()) return asked;
    if (present_beyond_position() < bytes) {
      unsigned char last;
      PlatformResult got = disk_.read_at(handle_, &last, 1, file_position_ + bytes - 1);
      if (got.error != 0) return platform_failure(operation::kReadFile, got.error);
      if (got.value == 0) return end_of_file();
    }
  }
  return move_position(file_position_ + bytes);
}

Outcome BufferedFile::require_a_byte() {
  if (available() > 0) return {};
  if (Outcome filled = fill(); !filled.ok()) return filled;
  return fill_ == 0 ? end_of_file() : Outcome{};
}

Outcome BufferedFile::skip(std::size_t distance) {
  std::size_t in_buffer = available();
  if (distance <= in_buffer) {
    position_ += distance;
    return {};
  }
  std::size_t beyond = distance - in_buffer;
  position_ = fill_;
  if (beyond > kTransferBufferBytes) {
    return move_position(file_position_ + static_cast<std::int64_t>(beyond));
  }
  std::size_t skipped = in_buffer;
  while (skipped < distance) {
    if (Outcome filled = fill(); !filled.ok()) return filled;
    if (fill_ == 0) return skipped == 0 ? end_of_file() : Outcome{};
    std::size_t n = fill_ < distance - skipped ? fill_ : distance - skipped;
    position_ = n;
    skipped += n;
  }
  return {};
}

// Fills after the buffer's window follow one another without gaps: a short one first if the
// position was just moved, then whole buffers. The window that holds `offset` is found on that
// grid; at the start of a window the buffer is left used up, as a read ending there leaves it.
Outcome BufferedFile::resume_at(std::int64_t offset, std::int64_t& window_read) {
  FINALCON_INVARIANT(offset >= read_offset());
  window_read = -1;
  if (offset <= file_position_) {
    position_ += static_cast<std::size_t>(offset - read_offset());
    return {};
  }
  const auto first =
      static_cast<std::int64_t>(after_seek_ ? kFillAfterSeekBytes : kTransferBufferBytes);
  const auto whole = static_cast<std::int64_t>(kTransferBufferBytes);
  std::int64_t window = file_position_;
  std::int64_t size = first;
  if (offset - file_position_ >= first) {
    window = file_position_ + first + (offset - file_position_ - first) / whole * whole;
    size = whole;
  }
  fill_ = position_ = 0;
  file_position_ = window;
  after_seek_ = false;
  if (window == offset) return {};
  window_read = window;
  PlatformResult got = read_at_position(bytes_, static_cast<std::size_t>(size));
  if (got.error != 0) return platform_failure(operation::kReadFile, got.error);
  fill_ = static_cast<std::size_t>(got.value);
  const auto into = static_cast<std::size_t>(offset - window);
  position_ = into < fill_ ? into : fill_;  // a file cut meanwhile holds fewer bytes
  return {};
}

Outcome BufferedFile::read_at(void* data, std::size_t size, std::int64_t offset) {
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    PlatformResult got =
        disk_.read_at(handle_, bytes + done, size - done, offset + static_cast<std::int64_t>(done));
    if (got.error != 0) return platform_failure(operation::kReadFile, got.error);
    if (got.value == 0) return end_of_file();
    done += static_cast<std::size_t>(got.value);
  }
  return {};
}

// ---- Writing -------------------------------------------------------------------------------

// Passes the buffer's bytes, followed by `extra`, on to the file in one platform call.
Outcome BufferedFile::flush_with(ConstBytes extra) {
  if (fill_ == 0 && extra.size == 0) return {};
  ConstBytes runs[] = {{bytes_, fill_}, extra};
  PlatformResult wrote = disk_.write(handle_, runs);
  file_position_ += wrote.value;
  fill_ = position_ = 0;
  if (wrote.error != 0) return platform_failure(operation::kWriteFile, wrote.error);
  return {};
}

Outcome BufferedFile::flush() { return flush_with({nullptr, 0}); }

// Of a run of a buffer's size or more, the part that fills whole buffers together with the bytes
// already in the buffer goes to the file in one call, without being copied; the rest is kept in
// the buffer as a buffer filled in turn would keep it.
Outcome BufferedFile::put(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (size >= kTransferBufferBytes && large_writes_ == LargeWrites::kDirect) {
    const std::size_t whole = (fill_ + size) / kTransferBufferBytes * kTransferBufferBytes;
    const std::size_t direct = whole - fill_;
    if (Outcome flushed = flush_with({bytes, direct}); !flushed.ok()) return flushed;
    bytes += direct;
    size -= direct;
  }
  while (size > 0) {
    std::size_t n = size < room() ? size : room();
    std::memcpy(bytes_ + fill_, bytes, n);
    fill_ += n;
    bytes += n;
    size -= n;
    if (fill_ == kTransferBufferBytes) {
      if (Outcome flushed = flush(); !flushed.ok()) return flushed;
    }
  }
  return {};
}

// ---- End of the run ------------------------------------------------------------------------

bool BufferedFile::finish(bool written, const EndingReport& report) {
  bool finished = true;
  auto report_failure = [&](const Outcome& outcome) {
    finished = false;
    report(failure_of(outcome, 0));
  };
  if (written) {
    if (Outcome flushed = flush(); !flushed.ok()) report_failure(flushed);
    const std::int64_t end_of_written_data = file_position_;
    PlatformResult length = disk_.length(handle_);
    if (length.error != 0) {
      report_failure(platform_failure(operation::kSetFilePointer, length.error));
    } else if (length.value > end_of_written_data) {
      if (int error = disk_.truncate(handle_, end_of_written_data)) {
        report_failure(platform_failure(operation::kSetEndOfFile, error));
      }
    }
  }
  if (int error = disk_.close(handle_))
    report_failure(platform_failure(operation::kCloseHandle, error));
  handle_ = kNoHandle;
  return finished;
}

}  // namespace finalcon
