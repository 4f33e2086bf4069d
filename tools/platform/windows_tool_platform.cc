// The tools' platform seam on Windows: the arguments from the process's UTF-16 command line (an
// argument in one pair of quotes that reached the program without them), files opened by their
// UTF-16 names, messages written to a console as characters and elsewhere in the console's code
// page.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "app/utf16_text.h"
#include "platform/tool_platform.h"

namespace ucntools {
namespace {

std::wstring wide(const std::string& name) {
  const std::u16string text = finalcon::utf16_from_utf8(name);
  return std::wstring(text.begin(), text.end());
}

std::string narrow(const std::wstring& text) {
  return finalcon::utf8_from_utf16(std::u16string(text.begin(), text.end()));
}

}  // namespace

std::FILE* open_file(const std::string& name, OpenFor how, std::string& failure) {
  std::FILE* file = _wfopen(wide(name).c_str(), how == OpenFor::kReading ? L"rb" : L"wb");
  if (file == nullptr) failure = std::strerror(errno);
  return file;
}

std::FILE* standard_input() {
  _setmode(_fileno(stdin), _O_BINARY);
  return stdin;
}

std::FILE* standard_output() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
  return stdout;
}

bool is_console(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

bool standard_input_is_regular(RegularInput& input) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdin)));
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return false;
  // The standard information needs no more access than reading: Wine refuses the older
  // GetFileInformationByHandle on a handle it made of an inherited file.
  FILE_STANDARD_INFO information{};
  if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &information, sizeof information) ||
      information.Directory) {
    return false;
  }
  LARGE_INTEGER at{};
  if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &at, FILE_CURRENT)) return false;
  input.length = static_cast<std::uint64_t>(information.EndOfFile.QuadPart);
  input.at = static_cast<std::uint64_t>(at.QuadPart);
  return true;
}

std::filesystem::path path_of(const std::string& name) { return wide(name); }
std::string name_of(const std::filesystem::path& path) { return narrow(path.wstring()); }

void write_text(std::FILE* stream, std::string_view text) {
  const std::u16string characters = finalcon::utf16_from_utf8(text);
  const auto* units = reinterpret_cast<const wchar_t*>(characters.data());
  const int count = static_cast<int>(characters.size());
  if (is_console(stream)) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    std::fflush(stream);
    // The console shows every character that its font has; line ends as the stream would write
    // them.
    std::wstring console_text;
    for (int i = 0; i < count; ++i) {
      if (units[i] == L'\n') console_text += L'\r';
      console_text += units[i];
    }
    DWORD written = 0;
    WriteConsoleW(handle, console_text.data(), static_cast<DWORD>(console_text.size()), &written,
                  nullptr);
    return;
  }
  UINT code_page = GetConsoleOutputCP();
  if (code_page == 0) code_page = GetACP();
  // UTF-8 takes every character and no replacement character.
  const bool utf8 = code_page == CP_UTF8;
  BOOL replaced = FALSE;
  const int size = WideCharToMultiByte(code_page, 0, units, count, nullptr, 0, utf8 ? nullptr : "?",
                                       utf8 ? nullptr : &replaced);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, units, count, bytes.data(), size, utf8 ? nullptr : "?",
                      utf8 ? nullptr : &replaced);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

bool is_read_only(const std::string& name) {
  const DWORD attributes = GetFileAttributesW(wide(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

namespace {

// The file's volume and index, false when it cannot be looked at.
bool identity_of(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE handle =
      CreateFileW(wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  return known;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return identity_of(a, ia) && identity_of(b, ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace ucntools
