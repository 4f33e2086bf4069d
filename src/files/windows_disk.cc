// The file seam over Win32 calls.
//
// Names arrive as the bytes of the user's answer. A name that is valid UTF-8 is taken as UTF-8;
// any other is taken in the ANSI code page, the encoding of the system's own narrow-character
// calls. Either way it is converted to UTF-16 and opened with the wide-character calls.
//
// Codes: the creation tried at the open of a missing file uses the C runtime's _wopen(), _close()
// and _wunlink(), so its failures carry the runtime's errno; every other call reports
// GetLastError().

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <string.h>
#include <sys/stat.h>
#include <windows.h>

#include <random>
#include <string>

#include "files/disk.h"
#include "files/temporary_name.h"
#include "files/windows_path.h"
#include "report/messages.h"
#include "report/windows_system_text.h"

namespace finalcon {
namespace {

std::wstring wide_name(const std::string& name, UINT code_page, DWORD flags) {
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  int length = MultiByteToWideChar(code_page, flags, name.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, flags, name.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring wide_path(const std::string& path) {
  std::wstring wide = wide_name(path, CP_UTF8, MB_ERR_INVALID_CHARS);
  return wide.empty() ? wide_name(path, CP_ACP, 0) : wide;
}

namespace {

// The null device under the one name that the record-framed style may write to.
constexpr const char* kNullDeviceName = "NUL";

HANDLE as_win32(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
Handle as_handle(HANDLE handle) { return reinterpret_cast<Handle>(handle); }
int last_error() { return static_cast<int>(GetLastError()); }

constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// One ReadFile call moves at most this much; callers read in turns anyway.
DWORD chunk(std::size_t size) {
  constexpr std::size_t kMost = 1u << 30;
  return static_cast<DWORD>(size < kMost ? size : kMost);
}

// A handle that only looks at a file (its kind, attributes and length), for directories too.
HANDLE open_for_query(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, kShareReadWrite | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether the file would let this process read it: only a refused access says no.
bool readable(const std::wstring& path) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, kShareReadWrite | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_ACCESS_DENIED;
  CloseHandle(handle);
  return true;
}

// Reads at `offset` with an OVERLAPPED position on a handle opened for synchronous use. The call
// also moves the handle's file position, which no caller of a positioned read relies on. Each call
// names its own offset, so calls from several threads may run at once.
PlatformResult positioned_read(HANDLE handle, void* data, std::size_t size, std::int64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  if (ReadFile(handle, data, chunk(size), &got, &at)) return {got, 0};
  // A read that starts at or past the end fails with this code: it is the end of the file.
  if (GetLastError() == ERROR_HANDLE_EOF) return {0, 0};
  return {0, last_error()};
}

// A ReadFile with its offset in an OVERLAPPED may run on any number of threads at once. It moves
// the handle's file pointer as well, which no reader of a regular file relies on: every read of
// one, the scan's included, names its offset.
class WindowsReader final : public PositionedReader {
 public:
  explicit WindowsReader(HANDLE handle) : handle_(handle) {}

  PlatformResult read_at(void* data, std::size_t size, std::int64_t offset) override {
    return positioned_read(handle_, data, size, offset);
  }

 private:
  const HANDLE handle_;
};

PlatformResult move_to(HANDLE handle, std::int64_t offset, DWORD from) {
  LARGE_INTEGER distance, at;
  distance.QuadPart = offset;
  if (!SetFilePointerEx(handle, distance, &at, from)) return {0, last_error()};
  return {at.QuadPart, 0};
}

std::int64_t file_size(DWORD high, DWORD low) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low);
}

// What the attributes alone tell of a file that cannot be opened even to be looked at, so that
// an existing file is never taken for a missing one (which the open would create anew).
PathInfo query_attributes(const std::wstring& path) {
  PathInfo info;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return info;
  info.exists = true;
  info.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kDirectory
                                                                      : FileKind::kRegular;
  info.writable = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
  info.readable = false;
  info.length = file_size(data.nFileSizeHigh, data.nFileSizeLow);
  return info;
}

// The file that `path` names, after its symbolic links and junctions, as the system gives its
// final path (\\?\ and the full path); the path itself when it names no file.
std::wstring final_path(const std::wstring& path) {
  HANDLE handle = open_for_query(path);
  if (handle == INVALID_HANDLE_VALUE) return path;
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    if (length == 0) {
      final = path;
      break;
    }
    if (length < final.size()) {
      final.resize(length);
      break;
    }
    final.resize(length + 1);
  }
  CloseHandle(handle);
  return final;
}

// A wide path as a name that wide_path() turns back into it: UTF-8.
std::string narrow_of(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, narrow.data(), length, nullptr, nullptr);
  }
  return narrow;
}

// The folder part of a wide path, up to and with its last separator or drive colon.
std::wstring wide_folder_of(const std::wstring& path) {
  const std::size_t last = path.find_last_of(L"\\/:");
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

// The open and close of try_create() and open_existing(), by the C runtime's calls, so that a
// failure reports the runtime's errno and its text; `failed_call` names the call that failed.
int open_and_close(const std::string& path, int flags, const char*& failed_call) {
  int fd = _wopen(wide_path(path).c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    failed_call = operation::kOpen;
    return errno;
  }
  if (_close(fd) != 0) {
    failed_call = operation::kClose;
    return errno;
  }
  return 0;
}

class WindowsDisk final : public Disk {
 public:
  NameQuotes name_quotes() const override { return NameQuotes::kAroundTheName; }

  PathInfo query(const std::string& path) override {
    PathInfo info;
    if (path == kNullDeviceName) {
      info.exists = true;
      info.kind = FileKind::kOther;
      info.null_device = true;
      return info;
    }
    const std::wstring wide = wide_path(path);
    HANDLE handle = open_for_query(wide);
    if (handle == INVALID_HANDLE_VALUE) return query_attributes(wide);
    info.exists = true;
    BY_HANDLE_FILE_INFORMATION file;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      info.kind = FileKind::kOther;
    } else if (GetFileInformationByHandle(handle, &file)) {
      info.kind = (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kDirectory
                                                                          : FileKind::kRegular;
      // The read-only attribute is what makes a file not writable here.
      info.writable = (file.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
      info.length = file_size(file.nFileSizeHigh, file.nFileSizeLow);
      info.identity = {true, file.dwVolumeSerialNumber,
                       static_cast<std::uint64_t>(file.nFileIndexHigh) << 32 | file.nFileIndexLow};
    }
    CloseHandle(handle);
    if (info.kind == FileKind::kRegular) info.readable = readable(wide);
    return info;
  }

  int try_create(const std::string& path, const char*& failed_call) override {
    const int error = open_and_close(path, _O_CREAT | _O_EXCL | _O_WRONLY, failed_call);
    if (error == EEXIST && failed_call == operation::kOpen) return 0;  // made meanwhile
    if (error != 0) return error;
    if (_wunlink(wide_path(path).c_str()) != 0) {
      failed_call = operation::kDeleteFile;
      return errno;
    }
    return 0;
  }

  // CREATE_NEW: the C runtime's "x" mode is not kept by every runtime, and an existing file must
  // never be opened. Shared for deletion, so that the interrupt's handler can remove it.
  PlatformResult create_temporary(const std::string& path, std::string& temporary) override {
    const std::wstring target = final_path(wide_path(path));
    const std::wstring folder = wide_folder_of(target);
    std::random_device seed;
    TemporaryNames names(seed());
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      const std::string name = names.next();
      const std::wstring wide = folder + std::wstring(name.begin(), name.end());
      HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        return {0, static_cast<int>(error)};
      }
      temporary = narrow_of(wide);
      return {as_handle(handle), 0};
    }
    return {0, ERROR_FILE_EXISTS};
  }

  int replace(const std::string& temporary, const std::string& path) override {
    const std::wstring target = final_path(wide_path(path));
    if (!MoveFileExW(wide_path(temporary).c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return last_error();
    }
    return 0;
  }

  int remove(const std::string& path) override {
    return DeleteFileW(wide_path(path).c_str()) ? 0 : last_error();
  }

  int open_existing(const std::string& path, const char*& failed_call) override {
    return open_and_close(path, _O_RDONLY, failed_call);
  }

  PlatformResult open(const std::string& path, Access access, IfMissing if_missing) override {
    DWORD wanted = access == Access::kReadWrite  ? GENERIC_READ | GENERIC_WRITE
                   : access == Access::kReadOnly ? GENERIC_READ
                                                 : GENERIC_WRITE;
    HANDLE handle = CreateFileW(wide_path(path).c_str(), wanted, kShareReadWrite, nullptr,
                                if_missing == IfMissing::kCreate ? OPEN_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {0, last_error()};
    return {as_handle(handle), 0};
  }

  PlatformResult read(Handle handle, void* data, std::size_t size) override {
    DWORD got = 0;
    if (ReadFile(as_win32(handle), data, chunk(size), &got, nullptr)) return {got, 0};
    const int error = last_error();
    // A pipe whose writer has gone has reached its end.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, 0};
    return {0, error};
  }

  PlatformResult read_at(Handle handle, void* data, std::size_t size,
                         std::int64_t offset) override {
    return positioned_read(as_win32(handle), data, size, offset);
  }

  std::unique_ptr<PositionedReader> parallel_reader(Handle handle) override {
    return std::make_unique<WindowsReader>(as_win32(handle));
  }

  PlatformResult write(Handle handle, std::span<const ConstBytes> runs) override {
    std::int64_t done = 0;
    for (const ConstBytes& run : runs) {
      const auto* bytes = static_cast<const char*>(run.data);
      std::size_t left = run.size;
      while (left > 0) {
        DWORD moved = 0;
        if (!WriteFile(as_win32(handle), bytes, chunk(left), &moved, nullptr)) {
          return {done + moved, last_error()};
        }
        if (moved == 0) return {done, ERROR_WRITE_FAULT};
        done += moved;
        bytes += moved;
        left -= moved;
      }
    }
    return {done, 0};
  }

  PlatformResult seek(Handle handle, std::int64_t offset) override {
    return move_to(as_win32(handle), offset, FILE_BEGIN);
  }

  PlatformResult length(Handle handle) override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(as_win32(handle), &size)) return {0, last_error()};
    return {size.QuadPart, 0};
  }

  // The end of the file is set at the file position, which then returns to where it was.
  int truncate(Handle handle, std::int64_t length) override {
    HANDLE file = as_win32(handle);
    PlatformResult was = move_to(file, 0, FILE_CURRENT);
    if (was.error != 0) return was.error;
    if (PlatformResult at = move_to(file, length, FILE_BEGIN); at.error != 0) return at.error;
    int error = SetEndOfFile(file) ? 0 : last_error();
    if (PlatformResult back = move_to(file, was.value, FILE_BEGIN); error == 0) error = back.error;
    return error;
  }

  int close(Handle handle) override { return CloseHandle(as_win32(handle)) ? 0 : last_error(); }

  std::string error_text(int error, ErrorCodes codes) override {
    if (codes == ErrorCodes::kRuntime) return strerror(error);
    return windows_system_text(static_cast<unsigned long>(error));
  }
};

}  // namespace

Disk& process_disk() {
  static WindowsDisk disk;
  return disk;
}

}  // namespace finalcon
