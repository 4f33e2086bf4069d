#include "read/input_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "frame/tool_error.h"
#include "platform/tool_platform.h"

namespace ucntools {
namespace {

// The stream's buffer is small, so that a layer's values are read straight into their place and
// a pass moves past them instead of reading them.
constexpr std::size_t kStreamBufferBytes = std::size_t{64} << 10;
// The head of a stream grows by at most this much at a time.
constexpr std::size_t kGrowthBytes = std::size_t{16} << 20;

}  // namespace

InputFile::InputFile(const std::string& name) : name_(name) {
  if (name == "-") {
    name_ = "standard input";
    standard_input_ = true;
    file_ = standard_input();
    RegularInput input;
    if (standard_input_is_regular(input)) {
      regular_ = true;
      length_ = input.length > input.at ? input.length - input.at : 0;
      beginning_ = place();
    }
    return;
  }
  std::string failure;
  file_ = open_file(name, OpenFor::kReading, failure);
  if (file_ == nullptr) throw ToolError(name + ": cannot open: " + failure);
  std::setvbuf(file_, nullptr, _IOFBF, kStreamBufferBytes);
  std::error_code error;
  const std::filesystem::path path = path_of(name);
  regular_ = std::filesystem::is_regular_file(path, error);
  if (regular_) length_ = std::filesystem::file_size(path, error);
  if (error) regular_ = false;
  if (regular_) beginning_ = place();
}

InputFile::~InputFile() {
  if (!standard_input_) std::fclose(file_);
}

void InputFile::failed(const char* what) const {
  throw ToolError(name_ + ": " + what + " failed: " + std::strerror(errno));
}

std::span<const std::byte> InputFile::head(std::size_t size) {
  if (regular_) {
    const FilePlace back = place();
    go_to(beginning_);
    start_.resize(size);
    const std::size_t got = std::fread(start_.data(), 1, size, file_);
    if (got < size && std::ferror(file_)) failed("read");
    go_to(back);
    return std::span<const std::byte>(start_).first(got);
  }
  // The kept bytes grow as they arrive: a head that a damaged header makes huge takes no more
  // memory than the stream has bytes.
  while (kept_.size() < size && offset_ == 0 && !std::feof(file_)) {
    const std::size_t had = kept_.size();
    const std::size_t part = std::min(size - had, kGrowthBytes);
    kept_.resize(had + part);
    const std::size_t got = std::fread(kept_.data() + had, 1, part, file_);
    if (got < part && std::ferror(file_)) failed("read");
    kept_.resize(had + got);
  }
  return std::span<const std::byte>(kept_).first(std::min(size, kept_.size()));
}

std::size_t InputFile::read(std::byte* into, std::size_t size) {
  if (into == nullptr) return pass(size);
  std::size_t got = 0;
  if (kept_at_ < kept_.size()) {
    got = std::min(size, kept_.size() - kept_at_);
    std::memcpy(into, kept_.data() + kept_at_, got);
    kept_at_ += got;
  }
  if (got < size) {
    const std::size_t more = std::fread(into + got, 1, size - got, file_);
    if (more < size - got && std::ferror(file_)) failed("read");
    got += more;
  }
  offset_ += got;
  return got;
}

std::size_t InputFile::pass(std::size_t size) {
  if (!regular_) {
    std::array<std::byte, 4096> scratch;
    std::size_t passed = 0;
    while (passed < size) {
      const std::size_t part = std::min(size - passed, scratch.size());
      const std::size_t got = read(scratch.data(), part);
      passed += got;
      if (got < part) break;
    }
    return passed;
  }
  const std::uint64_t left = length_ > offset_ ? length_ - offset_ : 0;
  const auto passed = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
  // A record's payload fits a 32-bit length field, so the distance fits a long.
  if (std::fseek(file_, static_cast<long>(passed), SEEK_CUR) != 0) failed("seek");
  offset_ += passed;
  return passed;
}

FilePlace InputFile::place() const {
  FilePlace at;
  if (std::fgetpos(file_, &at.position) != 0) failed("finding the position");
  at.offset = offset_;
  return at;
}

void InputFile::go_to(const FilePlace& at) {
  if (std::fsetpos(file_, &at.position) != 0) failed("seek");
  offset_ = at.offset;
}

}  // namespace ucntools
