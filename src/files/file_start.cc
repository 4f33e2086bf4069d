/*
 * Fetches byte ranges from a file through the disk seam. open() must succeed first, since
 * read_at() uses the handle it stores and the destructor closes it.
 */
#include "files/file_start.h"

namespace finalcon {

FileStart::~FileStart() {
  // Nothing was written: a failed close loses nothing.
  if (handle_ != kNoHandle) disk_.close(handle_);
}

Outcome FileStart::open(const std::string& path) {
  const PlatformResult opened = disk_.open(path, Access::kReadOnly, IfMissing::kFail);
  if (opened.error != 0) {
    return platform_failure(disk_.error_text(opened.error, ErrorCodes::kSystem),
                            operation::kCreateFile, opened.error, unit_number_);
  }
  handle_ = static_cast<Handle>(opened.value);
  return {};
}

Outcome FileStart::read_at(void* data, std::size_t size, std::int64_t offset, std::size_t& got) {
  got = 0;
  auto* bytes = static_cast<unsigned char*>(data);
  // One read may return less than was asked: if 60 of 100 bytes arrive, the next asks for 40 at
  // offset + 60.
  while (got < size) {
    const PlatformResult read =
        disk_.read_at(handle_, bytes + got, size - got, offset + static_cast<std::int64_t>(got));
    if (read.error != 0) {
      return platform_failure(disk_.error_text(read.error, ErrorCodes::kSystem),
                              operation::kReadFile, read.error, unit_number_);
    }
    // Zero bytes mean the end of the file, which leaves `got` short but is no failure.
    if (read.value == 0) break;
    got += static_cast<std::size_t>(read.value);
  }
  return {};
}

}  // namespace finalcon
