// Reads of a regular file by its path before a unit is connected to it, for the command line,
// which tells the style, the grid and a first guess of the layer count from the input's first
// bytes and headers. The file is opened for reading only and closed with the object; nothing is
// created or written. Failures are outcomes whose message names the unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/disk.h"
#include "files/outcome.h"

namespace finalcon {

class FileStart {
 public:
  FileStart(Disk& disk, int unit_number) : disk_(disk), unit_number_(unit_number) {}
  ~FileStart();
  FileStart(const FileStart&) = delete;
  FileStart& operator=(const FileStart&) = delete;

  // Opens the existing regular file at `path` for reading.
  Outcome open(const std::string& path);

  // Reads up to `size` bytes at `offset` into `data`; `got` receives how many (fewer only where
  // the file ends).
  Outcome read_at(void* data, std::size_t size, std::int64_t offset, std::size_t& got);

 private:
  Disk& disk_;
  const int unit_number_;
  Handle handle_ = kNoHandle;
};

}  // namespace finalcon
