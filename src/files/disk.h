// Files by name: the platform seam of the file layer.
//
// Every call the file layer makes on the file system goes through this interface, so tests can
// replace it (to inject faults) and a Windows build can supply its own. Failed calls return the
// platform's error number; error_text() gives its message text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace finalcon {

enum class FileKind { kRegular, kDirectory, kOther };
enum class Access { kReadWrite, kReadOnly, kWriteOnly };

// What a look at a path finds. A path that cannot be looked at counts as missing.
struct PathInfo {
  bool exists = false;
  FileKind kind = FileKind::kRegular;
  bool readable = true;
  bool writable = true;
  bool null_device = false;  // the platform's null device itself
  std::int64_t length = 0;
};

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// Outcome of a call: `value` (a byte count, a handle, a length or an offset) or `error`.
struct DiskResult {
  std::int64_t value = 0;
  int error = 0;
};

// A run of bytes to write.
struct ConstBytes {
  const void* data;
  std::size_t size;
};

class Disk {
 public:
  virtual ~Disk() = default;

  virtual PathInfo query(const std::string& path) = 0;

  // Creates the file empty and closes it again. On failure returns the error number and sets
  // `failed_call` to "open" or "close".
  virtual int create_empty(const std::string& path, const char*& failed_call) = 0;

  // Opens the file for transfer without truncating it, creating it if it is missing; other
  // programs may read and write it meanwhile. `value` is the handle.
  virtual DiskResult open(const std::string& path, Access access) = 0;

  // Reads up to `size` bytes at the current position; a value of 0 is the end of the file.
  virtual DiskResult read(Handle handle, void* data, std::size_t size) = 0;

  // Reads up to `size` bytes at `offset` without moving the current position.
  virtual DiskResult read_at(Handle handle, void* data, std::size_t size, std::int64_t offset) = 0;

  // True when read_at() may run on several threads at once (for helpers reading ahead).
  virtual bool reads_in_parallel() const { return false; }

  // Writes all the runs in order at the current position. A part accepted is followed by an offer
  // of the rest; only a call that moves nothing ends the write short. `value` is the bytes moved,
  // also when the write failed part way.
  virtual DiskResult write(Handle handle, std::span<const ConstBytes> runs) = 0;

  // Moves the current position to `offset` from the start of the file.
  virtual DiskResult seek(Handle handle, std::int64_t offset) = 0;

  // The file's length in bytes.
  virtual DiskResult length(Handle handle) = 0;

  // Sets the file's length; returns an error number or 0.
  virtual int truncate(Handle handle, std::int64_t length) = 0;

  // Returns an error number or 0.
  virtual int close(Handle handle) = 0;

  virtual std::string error_text(int error) = 0;
};

// The file system of this process.
Disk& process_disk();

}  // namespace finalcon
