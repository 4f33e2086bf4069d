// The file seam over POSIX calls.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <climits>
#include <random>
#include <vector>

#include "files/disk.h"
#include "files/posix_mapped_view.h"
#include "files/temporary_name.h"
#include "report/messages.h"

namespace finalcon {
namespace {

constexpr mode_t kNewFileMode = 0666;  // read and write for all, as the umask allows
// A pipe is widened to this size where the system allows it, so that the writer and this
// program take turns less often.
constexpr int kPipeBytes = 1 << 20;
constexpr int kMaxRuns = 64;

bool same_as_null_device(const struct stat& st) {
  struct stat null_st;
  return S_ISCHR(st.st_mode) && stat("/dev/null", &null_st) == 0 && S_ISCHR(null_st.st_mode) &&
         st.st_rdev == null_st.st_rdev;
}

// The open and close of try_create() and open_existing(): the error number of the call that
// failed, which `failed_call` names.
int open_and_close(const std::string& path, int flags, const char*& failed_call) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    failed_call = operation::kOpen;
    return errno;
  }
  if (::close(fd) != 0) {
    failed_call = operation::kClose;
    return errno;
  }
  return 0;
}

// The file that `path` names after its symbolic links, as a path (which may name no file: a
// link to a missing file names where that file would be). A link's relative target is taken
// from the link's own folder. A loop of links ends after 40 of them, the last path kept.
std::string after_links(const std::string& path) {
  std::string at = path;
  for (int links = 0; links < 40; ++links) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = readlink(at.c_str(), target.data(), target.size());
    if (n <= 0) break;
    target.resize(static_cast<std::size_t>(n));
    at = target.front() == '/' ? target : folder_of(at) + target;
  }
  return at;
}

PlatformResult positioned_read(int fd, void* data, std::size_t size, std::int64_t offset) {
  for (;;) {
    ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
    if (n >= 0) return {n, 0};
    if (errno != EINTR) return {0, errno};
  }
}

// pread() keeps no state in the process: it may run on any number of threads at once.
class PosixReader final : public PositionedReader {
 public:
  explicit PosixReader(int fd) : fd_(fd) {}
  PlatformResult read_at(void* data, std::size_t size, std::int64_t offset) override {
    return positioned_read(fd_, data, size, offset);
  }

 private:
  const int fd_;
};

class PosixDisk final : public Disk {
 public:
  // A write past the file-size limit must fail with EFBIG, not kill the process.
  PosixDisk() { signal(SIGXFSZ, SIG_IGN); }

  PathInfo query(const std::string& path) override {
    PathInfo info;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
      info.exists = false;
      return info;
    }
    info.exists = true;
    info.kind = S_ISREG(st.st_mode)   ? FileKind::kRegular
                : S_ISDIR(st.st_mode) ? FileKind::kDirectory
                                      : FileKind::kOther;
    // A file without any write bit is read-only even for a user whom access() would let write.
    info.writable =
        (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(path.c_str(), W_OK) == 0;
    info.readable = access(path.c_str(), R_OK) == 0;
    info.null_device = same_as_null_device(st);
    info.length = st.st_size;
    info.identity = {true, static_cast<std::uint64_t>(st.st_dev),
                     static_cast<std::uint64_t>(st.st_ino)};
    return info;
  }

  int try_create(const std::string& path, const char*& failed_call) override {
    const std::string target = after_links(path);
    const int error = open_and_close(target, O_CREAT | O_EXCL | O_WRONLY, failed_call);
    if (error == EEXIST && failed_call == operation::kOpen) return 0;  // made meanwhile
    if (error != 0) return error;
    if (unlink(target.c_str()) != 0) {
      failed_call = operation::kDeleteFile;
      return errno;
    }
    return 0;
  }

  PlatformResult create_temporary(const std::string& path, std::string& temporary) override {
    const std::string target = after_links(path);
    struct stat st;
    const bool replaces = stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    std::random_device seed;
    TemporaryNames names(seed());
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      const std::string name = folder_of(target) + names.next();
      const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) return {0, errno};
      // The output's own permission bits, which the umask would otherwise cut.
      if (replaces && fchmod(fd, st.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        unlink(name.c_str());
        return {0, error};
      }
      temporary = name;
      return {fd, 0};
    }
    return {0, EEXIST};
  }

  int replace(const std::string& temporary, const std::string& path) override {
    if (rename(temporary.c_str(), after_links(path).c_str()) != 0) return errno;
    return 0;
  }

  int remove(const std::string& path) override { return unlink(path.c_str()) == 0 ? 0 : errno; }

  // Not blocking, so that a FIFO that has just come into being does not wait for its writer.
  int open_existing(const std::string& path, const char*& failed_call) override {
    return open_and_close(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, failed_call);
  }

  PlatformResult open(const std::string& path, Access access, IfMissing if_missing) override {
    int flags = access == Access::kReadWrite  ? O_RDWR
                : access == Access::kReadOnly ? O_RDONLY
                                              : O_WRONLY;
    if (if_missing == IfMissing::kCreate) flags |= O_CREAT;
    for (;;) {
      int fd = ::open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
      if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
        return {fd, 0};
      }
      if (errno != EINTR) return {0, errno};
    }
  }

  PlatformResult read(Handle handle, void* data, std::size_t size) override {
    for (;;) {
      ssize_t n = ::read(static_cast<int>(handle), data, size);
      if (n >= 0) return {n, 0};
      if (errno != EINTR) return {0, errno};
    }
  }

  PlatformResult read_at(Handle handle, void* data, std::size_t size,
                         std::int64_t offset) override {
    return positioned_read(static_cast<int>(handle), data, size, offset);
  }

  std::unique_ptr<PositionedReader> parallel_reader(Handle handle) override {
    return std::make_unique<PosixReader>(static_cast<int>(handle));
  }

  std::unique_ptr<MappedView> map(Handle handle) override {
    struct stat st;
    if (fstat(static_cast<int>(handle), &st) != 0) return nullptr;
    return map_posix_view(static_cast<int>(handle), st.st_size);
  }

  PlatformResult write(Handle handle, std::span<const ConstBytes> runs) override {
    std::vector<iovec> iov;
    for (const ConstBytes& run : runs) {
      if (run.size > 0) iov.push_back({const_cast<void*>(run.data), run.size});
    }
    std::int64_t done = 0;
    std::size_t first = 0;
    while (first < iov.size()) {
      int count = static_cast<int>(iov.size() - first < kMaxRuns ? iov.size() - first : kMaxRuns);
      ssize_t n = ::writev(static_cast<int>(handle), &iov[first], count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return {done, n < 0 ? errno : EIO};
      done += n;
      auto moved = static_cast<std::size_t>(n);
      while (first < iov.size() && moved >= iov[first].iov_len) moved -= iov[first++].iov_len;
      if (moved > 0) {
        iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + moved;
        iov[first].iov_len -= moved;
      }
    }
    return {done, 0};
  }

  PlatformResult seek(Handle handle, std::int64_t offset) override {
    off_t at = lseek(static_cast<int>(handle), static_cast<off_t>(offset), SEEK_SET);
    if (at < 0) return {0, errno};
    return {at, 0};
  }

  PlatformResult length(Handle handle) override {
    struct stat st;
    if (fstat(static_cast<int>(handle), &st) != 0) return {0, errno};
    return {st.st_size, 0};
  }

  int truncate(Handle handle, std::int64_t length) override {
    for (;;) {
      if (ftruncate(static_cast<int>(handle), static_cast<off_t>(length)) == 0) return 0;
      if (errno != EINTR) return errno;
    }
  }

  int close(Handle handle) override { return ::close(static_cast<int>(handle)) == 0 ? 0 : errno; }

  // The C runtime's numbers and the system's are the same on POSIX.
  std::string error_text(int error, ErrorCodes) override { return strerror(error); }
};

}  // namespace

Disk& process_disk() {
  static PosixDisk disk;
  return disk;
}

}  // namespace finalcon
