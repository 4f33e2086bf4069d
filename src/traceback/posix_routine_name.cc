// Routine names from the ELF symbol table of /proc/self/exe.

#include <errno.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "traceback/routine_name.h"
#include "traceback/symbol_table.h"

namespace finalcon {
namespace {

class OpenFile final : public PositionedFile {
 public:
  explicit OpenFile(const char* path) : fd_(open(path, O_RDONLY | O_CLOEXEC)) {
    struct stat st;
    if (fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_size > 0)
      size_ = static_cast<std::uint64_t>(st.st_size);
  }
  ~OpenFile() override {
    if (fd_ >= 0) close(fd_);
  }

 private:
  std::size_t read_part(std::uint64_t offset, void* data, std::size_t size) const override {
    for (;;) {
      const ssize_t n = pread(fd_, data, size, static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return 0;
    }
  }

  int fd_;
};

}  // namespace

std::optional<std::string> executable_routine_name(std::uintptr_t code_address) {
  // The file the process runs, even when its name has since been removed or replaced.
  OpenFile executable("/proc/self/exe");
  // Where the running image has its program headers tells how far it was moved from the
  // addresses of the file (a position-independent program is loaded anywhere).
  const unsigned long program_headers = getauxval(AT_PHDR);
  if (executable.size() == 0 || program_headers == 0) return std::nullopt;
  return elf_routine_name(executable, code_address, program_headers);
}

}  // namespace finalcon
