// Standard handles held open with the NUL device, and the C runtime's descriptors 0, 1 and 2 and
// its streams with them: the tools write through stdin, stdout and stderr, which the runtime bound
// to the missing handles before main began.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "console/standard_streams.h"

namespace finalcon {
namespace {

// A handle that is missing, or that names nothing (one closed before the program started).
bool invalid(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  SetLastError(NO_ERROR);
  return GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() == ERROR_INVALID_HANDLE;
}

// The runtime's descriptor `descriptor` on the NUL device, and its stream on that descriptor.
void fill_runtime(int descriptor, int mode, std::FILE* stream) {
  const int opened = _open("NUL", mode);
  if (opened < 0) return;
  if (opened != descriptor) {
    _dup2(opened, descriptor);
    _close(opened);
  }
#ifndef _UCRT
  // msvcrt marks a stream whose handle was missing at its start with the descriptor -2, which
  // no reopening undoes; the stream's descriptor is the one just filled. (FILE is msvcrt's
  // public layout here.)
  if (_fileno(stream) != descriptor) stream->_file = descriptor;
#else
  (void)stream;
#endif
}

void fill(DWORD which, int descriptor, std::FILE* stream) {
  if (!invalid(GetStdHandle(which))) return;
  const bool input = descriptor == 0;
  fill_runtime(descriptor, input ? _O_RDONLY | _O_BINARY : _O_WRONLY | _O_BINARY, stream);
  // The standard handle is the one that the runtime's descriptor holds; without a NUL device the
  // stream is left with no handle at all, so that a handle the program opens later can never be
  // taken for it: reads then meet the end, writes fail with a report.
  const auto held = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  SetStdHandle(which, invalid(held) ? nullptr : held);
}

}  // namespace

void hold_standard_streams() {
  fill(STD_INPUT_HANDLE, 0, stdin);
  fill(STD_OUTPUT_HANDLE, 1, stdout);
  fill(STD_ERROR_HANDLE, 2, stderr);
}

}  // namespace finalcon
