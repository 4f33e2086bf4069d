// The standard streams as the program sees them: the platform seam for the console.
//
// Everything the console layer needs from the operating system goes through this interface, so
// tests can replace it with in-memory streams and a Windows build can supply its own. A read or a
// write returns a PlatformResult (report/platform_result.h): the bytes moved as its value, or the
// platform's error number; texts for those numbers come from error_text(). A read that returns 0
// bytes with no error is the end of the data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "report/platform_result.h"

namespace finalcon {

enum class Stream { kInput = 0, kOutput = 1, kError = 2 };

class Streams {
 public:
  virtual ~Streams() = default;

  // Whether the stream is an interactive console (a terminal). Asked once per stream.
  virtual bool is_console(Stream stream) = 0;

  // Reads up to `size` bytes of standard input. A missing standard input reads as its end. Bytes
  // typed at a console come as UTF-8 on Windows (as the terminal sends them on POSIX), whatever
  // the console's code page.
  virtual PlatformResult read_input(char* data, std::size_t size) = 0;

  // Whether a read of standard input would return without waiting: bytes have arrived, or the
  // input has ended (a regular file always). false when that cannot be told: the look-ahead,
  // the only caller, then reads no further than the answers need.
  virtual bool input_ready() = 0;

  // Writes `size` bytes to standard output or standard error. A short count means the platform
  // accepted only part of the bytes.
  virtual PlatformResult write(Stream stream, const char* data, std::size_t size) = 0;

  // The platform's message text for an error number, without a final full stop or line end.
  virtual std::string error_text(int error) = 0;
};

// The streams of this process.
Streams& process_streams();

// The line end of the platform's text files and pipes ("\n" on POSIX, "\r\n" on Windows), which
// the command-line form ends its lines with; the dialogue's records end with CR LF everywhere.
extern const std::string_view kTextLineEnd;

}  // namespace finalcon
