// Standard handles held open with the NUL device.

#include <windows.h>

#include "console/standard_streams.h"

namespace finalcon {
namespace {

// A handle that is missing, or that names nothing (one closed before the program started).
bool invalid(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  SetLastError(NO_ERROR);
  return GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() == ERROR_INVALID_HANDLE;
}

void fill(DWORD which, DWORD access) {
  if (!invalid(GetStdHandle(which))) return;
  HANDLE null_device = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Without a NUL device the stream is left with no handle at all, so that a handle the program
  // opens later can never be taken for it: reads then meet the end, writes fail with a report.
  SetStdHandle(which, null_device != INVALID_HANDLE_VALUE ? null_device : nullptr);
}

}  // namespace

void hold_standard_streams() {
  fill(STD_INPUT_HANDLE, GENERIC_READ);
  fill(STD_OUTPUT_HANDLE, GENERIC_WRITE);
  fill(STD_ERROR_HANDLE, GENERIC_WRITE);
}

}  // namespace finalcon
