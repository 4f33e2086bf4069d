// Standard streams over the Win32 standard handles.
//
// The bytes go through ReadFile and WriteFile unchanged: the C runtime's text mode would turn line
// feeds into CR LF and stop at a Ctrl-Z, which the console layer does itself. Typed input is the
// exception: a console hands ReadFile its characters in the console's input code page (OEM 437 or
// 850 in the West, whatever `chcp` set), which is neither UTF-8 nor the ANSI code page that names
// are taken in. Standard input that is a console is read as characters (ReadConsoleW) and handed
// on as UTF-8, so that a typed name reaches the file whatever the console's code page; the line
// ends and Ctrl-Z come through as they were typed.

#include <windows.h>

#include <iterator>
#include <optional>
#include <string>

#include "console/streams.h"
#include "report/windows_system_text.h"

namespace finalcon {
namespace {

HANDLE standard_handle(Stream stream) {
  switch (stream) {
    case Stream::kInput:
      return GetStdHandle(STD_INPUT_HANDLE);
    case Stream::kOutput:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case Stream::kError:
      return GetStdHandle(STD_ERROR_HANDLE);
  }
  return nullptr;
}

bool missing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

class WindowsStreams final : public Streams {
 public:
  // A console is a character device with a console mode. The null device is a character device
  // too, but has no console mode.
  bool is_console(Stream stream) override {
    HANDLE handle = standard_handle(stream);
    DWORD mode = 0;
    return !missing(handle) && GetFileType(handle) == FILE_TYPE_CHAR &&
           GetConsoleMode(handle, &mode) != 0;
  }

  PlatformResult read_input(char* data, std::size_t size) override {
    HANDLE handle = standard_handle(Stream::kInput);
    if (missing(handle)) return {0, 0};  // no standard input at all: an empty input
    if (typed_input(handle)) return read_typed(handle, data, size);
    DWORD got = 0;
    if (ReadFile(handle, data, clamp(size), &got, nullptr)) return {got, 0};
    DWORD error = GetLastError();
    // A pipe whose writer has gone, a file at its end and a handle that is not open all read as
    // the end of the input.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_INVALID_HANDLE) {
      return {0, 0};
    }
    return {0, static_cast<int>(error)};
  }

  // A disk file is always ready; a pipe once PeekNamedPipe counts bytes in it or finds its
  // writer gone (Wine cannot peek into a pipe made of a Linux pipe: it is then never ready). A
  // character device (the null device, a serial port) is not looked ahead into.
  bool input_ready() override {
    HANDLE handle = standard_handle(Stream::kInput);
    if (missing(handle)) return true;
    switch (GetFileType(handle)) {
      case FILE_TYPE_DISK:
        return true;
      case FILE_TYPE_PIPE: {
        DWORD available = 0;
        if (PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return available > 0;
        return GetLastError() == ERROR_BROKEN_PIPE;
      }
      default:
        return false;
    }
  }

  // A part accepted is followed by one more offer of the rest; if that leaves bytes unwritten
  // too, the write has failed.
  PlatformResult write(Stream stream, const char* data, std::size_t size) override {
    HANDLE handle = standard_handle(stream);
    std::size_t done = 0;
    for (int offer = 0; offer < 2 && done < size; ++offer) {
      DWORD moved = 0;
      if (!WriteFile(handle, data + done, clamp(size - done), &moved, nullptr)) {
        return {static_cast<std::int64_t>(done + moved), static_cast<int>(GetLastError())};
      }
      done += moved;
    }
    if (done < size) return {static_cast<std::int64_t>(done), ERROR_WRITE_FAULT};
    return {static_cast<std::int64_t>(done), 0};
  }

  std::string error_text(int error) override {
    return windows_system_text(static_cast<unsigned long>(error));
  }

 private:
  bool typed_input(HANDLE handle) {
    if (!typed_) {
      DWORD mode = 0;
      typed_ = GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
    }
    return *typed_;
  }

  // Hands out the UTF-8 bytes of the typed characters, reading more when none are left.
  PlatformResult read_typed(HANDLE handle, char* data, std::size_t size) {
    bool ended = false;
    while (typed_bytes_.empty() && !ended) {
      if (const int error = read_typed_characters(handle, ended); error != 0) return {0, error};
    }
    const std::size_t given = size < typed_bytes_.size() ? size : typed_bytes_.size();
    typed_bytes_.copy(data, given);
    typed_bytes_.erase(0, given);
    return {static_cast<std::int64_t>(given), 0};
  }

  // One read of the console: a typed line (or as much of it as the buffer takes) as UTF-8. A
  // high surrogate at the end waits for the low one that the next read begins with; a read of no
  // characters is the end of the input (`ended`).
  int read_typed_characters(HANDLE handle, bool& ended) {
    wchar_t characters[2048];
    std::size_t count = 0;
    if (held_surrogate_ != 0) characters[count++] = held_surrogate_;
    held_surrogate_ = 0;
    DWORD got = 0;
    if (!ReadConsoleW(handle, characters + count, static_cast<DWORD>(std::size(characters) - count),
                      &got, nullptr)) {
      return static_cast<int>(GetLastError());
    }
    ended = got == 0;
    count += got;
    if (!ended && IS_HIGH_SURROGATE(characters[count - 1])) held_surrogate_ = characters[--count];
    if (count == 0) return 0;
    const int length = static_cast<int>(count);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, characters, length, nullptr, 0, nullptr, nullptr);
    typed_bytes_.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, characters, length, typed_bytes_.data(), bytes, nullptr,
                        nullptr);
    return 0;
  }

  // One call moves at most what a DWORD counts; the caller's loop or buffer does the rest.
  static DWORD clamp(std::size_t size) {
    constexpr std::size_t kMost = 1u << 30;
    return static_cast<DWORD>(size < kMost ? size : kMost);
  }

  std::optional<bool> typed_;  // standard input is a console
  std::string typed_bytes_;    // typed characters as UTF-8, not yet handed out
  wchar_t held_surrogate_ = 0;
};

}  // namespace

Streams& process_streams() {
  static WindowsStreams streams;
  return streams;
}

const std::string_view kTextLineEnd = "\r\n";

}  // namespace finalcon
