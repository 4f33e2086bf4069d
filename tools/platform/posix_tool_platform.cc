// The tools' platform seam on POSIX: names are the bytes given, messages are written as they are.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/tool_platform.h"

namespace ucntools {

std::FILE* open_file(const std::string& name, OpenFor how, std::string& failure) {
  std::FILE* file = std::fopen(name.c_str(), how == OpenFor::kReading ? "rb" : "wb");
  if (file == nullptr) failure = std::strerror(errno);
  return file;
}

std::FILE* standard_input() { return stdin; }
std::FILE* standard_output() { return stdout; }
bool is_console(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool standard_input_is_regular(RegularInput& input) {
  struct stat st;
  if (fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
  if (at < 0) return false;
  input.length = static_cast<std::uint64_t>(st.st_size);
  input.at = static_cast<std::uint64_t>(at);
  return true;
}

std::filesystem::path path_of(const std::string& name) { return name; }
std::string name_of(const std::filesystem::path& path) { return path.string(); }

void write_text(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

bool is_read_only(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return false;
  // A file without any write bit is read-only even for a user whom access() would let write.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(name.c_str(), W_OK) != 0;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace ucntools
