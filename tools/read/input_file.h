// A concentration file read front to back by a tool: a named file, or standard input for the
// name "-". The start of the file can be looked at before it is read (to tell its style and
// grid), and a regular file can be read again from a place noted before. Standard input
// redirected from a regular file is one too: the file from where standard input stands in it
// (its start, after a shell's "<") to its end, offsets counted from there. Every failure of the
// system throws a ToolError that names the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace ucntools {

// A place in a regular file being read, to come back to: the stream position and the offset it
// stands for.
struct FilePlace {
  std::fpos_t position;
  std::uint64_t offset = 0;
};

class InputFile {
 public:
  // Opens `name` for reading ("-": standard input); a failure throws "NAME: cannot open: TEXT".
  explicit InputFile(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The file as messages name it: its name, or "standard input".
  const std::string& name() const { return name_; }
  // A regular file (also standard input redirected from one), whose length is known and in
  // which the position moves.
  bool regular() const { return regular_; }
  // The length of a regular file when it was opened (from where standard input stood).
  std::uint64_t length() const { return length_; }

  // The file's first `size` bytes, or all of it when it is shorter; the position stays where it
  // is. A regular file is read from its start and the position set back. From a stream the bytes
  // are read and kept, and the reads take them first; once reading has begun a stream's head is
  // only what was kept before. Valid until the next call.
  std::span<const std::byte> head(std::size_t size);

  // Reads up to `size` bytes into `into` (passes over them when `into` is null); fewer only at
  // the end of the file.
  std::size_t read(std::byte* into, std::size_t size);
  // Moves past up to `size` bytes: on a regular file by moving the position, within the length;
  // elsewhere by reading them. Fewer only at the end of the file.
  std::size_t pass(std::size_t size);
  std::uint64_t offset() const { return offset_; }

  // The place of the next byte, and a return to such a place: a regular file only.
  FilePlace place() const;
  void go_to(const FilePlace& place);

 private:
  [[noreturn]] void failed(const char* what) const;

  std::string name_;
  std::FILE* file_ = nullptr;
  bool standard_input_ = false;
  bool regular_ = false;
  std::uint64_t length_ = 0;
  std::uint64_t offset_ = 0;
  // Where a regular file's offset 0 stands.
  FilePlace beginning_{};
  // The head of a stream, which the reads take first (up to `kept_at_` taken so far).
  std::vector<std::byte> kept_;
  std::size_t kept_at_ = 0;
  // The head of a regular file as last read.
  std::vector<std::byte> start_;
};

}  // namespace ucntools
