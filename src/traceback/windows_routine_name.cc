// Routine names from the COFF symbol table of the process's executable file.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "traceback/routine_name.h"
#include "traceback/symbol_table.h"

namespace finalcon {
namespace {

class OpenFile final : public PositionedFile {
 public:
  // Sharing read, write and delete access lets the open succeed beside other users of the file and
  // does not hinder them. After a failure `size_` stays 0, which executable_routine_name() takes
  // as no file.
  explicit OpenFile(const wchar_t* path)
      : handle_(CreateFileW(path, GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    LARGE_INTEGER length;
    if (handle_ != INVALID_HANDLE_VALUE && GetFileSizeEx(handle_, &length) && length.QuadPart > 0)
      size_ = static_cast<std::uint64_t>(length.QuadPart);
  }
  ~OpenFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

 private:
  std::size_t read_part(std::uint64_t offset, void* data, std::size_t size) const override {
    OVERLAPPED place = {};
    // The position travels in two 32-bit halves, so offsets of 4 GiB and more work.
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    // ReadFile counts in 32 bits; a larger request is cut to 1 GiB and read() asks again for the
    // rest.
    const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD got = 0;
    return ReadFile(handle_, data, ask, &got, &place) ? got : 0;
  }

  HANDLE handle_;
};

// The executable's path, however long.
std::vector<wchar_t> executable_path() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A truncated path returns the full buffer size, so only a smaller count proves that the path
    // is complete. The buffer doubles from 260 up to 33280 characters, then the search gives up.
    if (n < path.size()) return path;
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::optional<std::string> executable_routine_name(std::uintptr_t code_address) {
  const std::vector<wchar_t> path = executable_path();
  if (path.empty()) return std::nullopt;
  OpenFile executable(path.data());
  // Symbol values count from the image's base, wherever the image was loaded.
  const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
  // Testing against `base` first keeps the difference from wrapping; it must also fit the 32-bit
  // relative address.
  if (executable.size() == 0 || base == 0 || code_address < base ||
      code_address - base > 0xffffffffu) {
    return std::nullopt;
  }
  return pe_routine_name(executable, static_cast<std::uint32_t>(code_address - base));
}

}  // namespace finalcon
