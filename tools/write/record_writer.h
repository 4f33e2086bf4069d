// tools/write, the tools' writing of output files: the records in either style (this file), an
// output file replaced as a whole only when its run ends well (replaced_file.h), and the
// temporary file that an interrupt removes (interrupt_cleanup.h with posix_interrupt_cleanup.cc
// and windows_interrupt_cleanup.cc). Nothing here reads a concentration file.
//
// Writing the records of a concentration file: a tool's output file (or standard output), in
// either style, through a buffer; large parts go to the file directly, without being copied into
// the buffer first. Every failure throws a ToolError naming the file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "format/pair_geometry.h"

namespace ucntools {

class RecordWriter {
 public:
  // Creates the file `path` (or empties an existing one).
  RecordWriter(const std::string& path, finalcon::Style style);
  // Takes over `file`, opened for writing, and closes it unless `close` is false (standard
  // output); `path` names it in messages.
  RecordWriter(std::FILE* file, const std::string& path, finalcon::Style style, bool close = true);
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // One record made of the parts in order; the framing goes around all of them.
  void write(std::initializer_list<std::span<const std::byte>> parts);
  // Passes on the buffered bytes and closes the file (or flushes what it does not close); a
  // failure throws.
  void finish();
  // After a failure elsewhere (in reading what is copied), passes on the records written so far,
  // so that the file ends after the last whole record; after a failed write, nothing more. Never
  // throws: the failure that called it is the one reported.
  void end_after_failure() noexcept;

 private:
  void put(std::span<const std::byte> bytes);
  void flush();
  [[noreturn]] void write_failed();

  std::string path_;
  finalcon::Style style_;
  std::FILE* file_ = nullptr;
  bool close_ = true;
  bool write_failed_ = false;  // a write failed: what the file holds ends anywhere
  std::vector<std::byte> buffer_;
};

}  // namespace ucntools
