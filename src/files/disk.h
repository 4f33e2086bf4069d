// Files by name: the platform seam of the file layer.
//
// Every call the file layer makes on the file system goes through Disk, so tests can replace it
// (to watch calls or inject faults) and each platform supplies its own (posix_disk.cc,
// windows_disk.cc). Every method is called from the thread that owns the units, one call at a
// time; only a PositionedReader may be used from several threads at once.
//
// A call returns a PlatformResult (report/platform_result.h) or, where it has no value, the error
// code alone; a failed call returns the platform's error code. Codes come in two numberings: the C
// runtime's error number of the basic file calls that try the creation of a missing file or find
// why a name names none ("open", "close"), and the system's error code of every other call. On
// POSIX both are errno; on Windows the second is GetLastError(). error_text() is told which
// numbering a code belongs to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "report/platform_result.h"

namespace finalcon {

enum class FileKind { kRegular, kDirectory, kOther };
enum class Access { kReadWrite, kReadOnly, kWriteOnly };
enum class ErrorCodes { kRuntime, kSystem };
// What an open does with a name that names no file: the output file is created, the input file
// never is (a mistyped name must not become an empty input).
enum class IfMissing { kCreate, kFail };
// What a double quote in a name answer is: a character of the name, or, where no file name can
// hold one (Windows), the quoting around a whole name that the system's own programs put there
// (Explorer's "Copy as path" gives "C:\models\run 1\conc.ucn").
enum class NameQuotes { kCharacters, kAroundTheName };

// What tells one file from another: the same for every name of one file (another spelling, a
// hard or symbolic link, on Windows another letter case), different for two files that exist at
// the same time. POSIX: the device and inode numbers; Windows: the volume's serial number and
// the file's index. Unknown where the platform gives none (a pipe or a console on Windows).
struct FileIdentity {
  bool known = false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;

  bool same_file_as(const FileIdentity& other) const {
    return known && other.known && volume == other.volume && index == other.index;
  }
};

// What a look at a path finds. A path that cannot be looked at counts as missing.
struct PathInfo {
  bool exists = false;
  FileKind kind = FileKind::kRegular;
  bool readable = true;
  bool writable = true;
  bool null_device = false;  // the platform's null device itself
  std::int64_t length = 0;
  FileIdentity identity;
};

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// A run of bytes to write.
struct ConstBytes {
  const void* data;
  std::size_t size;
};

// Reads of one open regular file at explicit offsets, for helper threads that read ahead of the
// scan. Safe to call from several threads at once, and together with the owning thread's calls
// on the same file. Valid while the file stays open.
class PositionedReader {
 public:
  virtual ~PositionedReader() = default;

  // Reads up to `size` bytes at `offset`; a value of 0 is the end of the file.
  virtual PlatformResult read_at(void* data, std::size_t size, std::int64_t offset) = 0;
};

// A read-only view of the first size() bytes of an open regular file, mapped into memory, so that
// a scan reads the few bytes it needs in place instead of copying the file. Pages that the file
// loses while the view exists (another program shortens it) read as zeros instead of ending the
// process, and pages_lost() tells from then on that bytes read from the view may be such zeros.
// Used by the owning thread only; at most one view exists at a time. The view is read and given
// back in parts of kViewPartBytes from offset 0 on: data() is a multiple of that size, the size of
// a huge page, so that where the page cache holds the file in huge pages each part is mapped and
// given back with one entry instead of one per page.
inline constexpr std::int64_t kViewPartBytes = std::int64_t{2} << 20;

class MappedView {
 public:
  virtual ~MappedView() = default;

  virtual const unsigned char* data() const = 0;
  virtual std::int64_t size() const = 0;
  virtual bool pages_lost() const = 0;

  // The view's pages below `offset` are not needed again: they stop counting as the process's
  // memory (a later read of them maps them again).
  virtual void release_below(std::int64_t offset) = 0;
};

class Disk {
 public:
  virtual ~Disk() = default;

  virtual PathInfo query(const std::string& path) = 0;

  // How this file system's names take a double quote.
  virtual NameQuotes name_quotes() const { return NameQuotes::kCharacters; }

  // Creates the file, empty and refused when the name exists, and removes it again: the failure
  // of this creation says why a file of that name cannot be made, and nothing is left. On failure
  // returns the runtime error number and sets `failed_call` to "open", "close" or "DeleteFile";
  // 0 also when a file of that name exists after all.
  virtual int try_create(const std::string& path, const char*& failed_call) = 0;

  // The temporary file that a regular output is written into: created new, open for writing,
  // beside the file that `path` names (in the folder of the file that a symbolic link names),
  // under a short name of its own (".fc-" and six letters or digits) that no file has, so that it
  // fits wherever the name of `path` fits. It carries the permission bits of the file that `path`
  // names, where that exists. Other programs may read it, and its name may be removed while it is
  // open (on Windows too, by the interrupt's handler). `value` is the handle, `temporary` its
  // name.
  virtual PlatformResult create_temporary(const std::string& path, std::string& temporary) = 0;

  // Puts the closed temporary file in the place of the file that `path` names (the target of a
  // symbolic link), replacing it at once: the name names the old file or the new one, never
  // neither. Returns an error code or 0; on failure the temporary file is still there.
  virtual int replace(const std::string& temporary, const std::string& path) = 0;

  // Removes the name of a closed file (the temporary file). Returns an error code or 0.
  virtual int remove(const std::string& path) = 0;

  // Opens an existing file for reading only and closes it again, creating nothing: the failure of
  // this open says why a name names no file. On failure returns the runtime error number and sets
  // `failed_call` to "open" or "close"; 0 when the file exists after all.
  virtual int open_existing(const std::string& path, const char*& failed_call) = 0;

  // Opens the file for transfer without truncating it; other programs may read and write it
  // meanwhile. A missing file is created, or the open fails, as `if_missing` says. `value` is the
  // handle. A call that leaves `if_missing` out creates.
  virtual PlatformResult open(const std::string& path, Access access,
                              IfMissing if_missing = IfMissing::kCreate) = 0;

  // Reads up to `size` bytes at the current position; a value of 0 is the end of the file.
  virtual PlatformResult read(Handle handle, void* data, std::size_t size) = 0;

  // Reads up to `size` bytes at `offset` of a regular file. Whether the current position moves
  // is the platform's: the file layer never relies on it for a file it reads this way.
  virtual PlatformResult read_at(Handle handle, void* data, std::size_t size,
                                 std::int64_t offset) = 0;

  // A reader of the open regular file for other threads, or null when this disk hands none out
  // (then no helper thread reads the file). Disks that watch or fail calls hand out none.
  virtual std::unique_ptr<PositionedReader> parallel_reader(Handle) { return nullptr; }

  // A view of the open regular file as long as it is now, or null when the platform cannot map it
  // or this disk hands out none (disks that watch or fail calls).
  virtual std::unique_ptr<MappedView> map(Handle) { return nullptr; }

  // Writes all the runs in order at the current position. A part accepted is followed by an offer
  // of the rest; only a call that moves nothing ends the write short. `value` is the bytes moved,
  // also when the write failed part way.
  virtual PlatformResult write(Handle handle, std::span<const ConstBytes> runs) = 0;

  // Moves the current position to `offset` from the start of the file.
  virtual PlatformResult seek(Handle handle, std::int64_t offset) = 0;

  // The file's length in bytes.
  virtual PlatformResult length(Handle handle) = 0;

  // Sets the file's length; returns an error code or 0.
  virtual int truncate(Handle handle, std::int64_t length) = 0;

  // Returns an error code or 0.
  virtual int close(Handle handle) = 0;

  // The platform's message text for `error`, without a final full stop or line end.
  virtual std::string error_text(int error, ErrorCodes codes) = 0;
};

// The file system of this process.
Disk& process_disk();

}  // namespace finalcon
