// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <vector>

namespace finalcon::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // The names of the entries in the directory, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// What a file holds, or kNoFile when there is none.
inline constexpr char kNoFile[] = "(no file)";
std::string read_file_or_none(const std::string& path);
// Takes every write permission away: the write bits on POSIX, on Windows by the read-only
// attribute.
void make_read_only(const std::string& path);

}  // namespace finalcon::testing
