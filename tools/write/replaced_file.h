// An output file that a tool replaces as a whole: written under a temporary name of its own
// (".ucnconvert-" and six hexadecimal digits, so that it fits wherever the file's name fits) in
// its directory (the directory of the file that a symbolic link names) and renamed over it by
// commit(). Until then the file keeps every byte; the temporary file is removed when the object
// goes without a commit, and by an interrupt (interrupt_cleanup.h). A read-only file, or one that
// is not a regular file, is refused before anything is written.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace ucntools {

class ReplacedFile {
 public:
  // Checks `out`; a file that cannot be replaced throws a ToolError.
  explicit ReplacedFile(const std::string& out);
  ~ReplacedFile();
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // Creates the temporary file, under a name that no other file has, open for writing.
  std::FILE* create();
  // Gives the temporary file (closed by then) the permissions of the file it replaces and renames
  // it over that file.
  void commit();

 private:
  std::string out_;
  std::string target_;
  std::optional<std::filesystem::perms> permissions_;
  std::string temp_;
  bool pending_ = false;
};

}  // namespace ucntools
