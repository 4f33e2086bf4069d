// What the tools ask of the platform, in one narrow seam with one file per platform
// (posix_tool_platform.cc, windows_tool_platform.cc): the command line, files by their names,
// messages on the standard streams, whether a file is read-only, and whether two names name one
// file.
//
// Names are UTF-8 text everywhere in the tools. On POSIX a name is the bytes of the argument as
// given. On Windows the arguments come from the process's UTF-16 command line and a name goes
// back to UTF-16 for every call, so that any name the system can hold works; an unpaired
// surrogate travels as its three-byte UTF-8 form (app/utf16_text.h).
//
// All of it is called from the main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ucntools {

enum class OpenFor {
  kReading,  // an existing file
  kWriting,  // created, or an existing one emptied
};

// Opens the file `name` as a binary stream; nullptr with the system's text for the failure (as
// strerror gives it) in `failure` when it cannot.
std::FILE* open_file(const std::string& name, OpenFor how, std::string& failure);

// Standard input and standard output as binary streams.
std::FILE* standard_input();
std::FILE* standard_output();
// Whether a standard stream is an interactive console (a terminal).
bool is_console(std::FILE* stream);

// Standard input redirected from a regular file: the file's length and the offset in it at which
// standard input stands, before anything is read from it.
struct RegularInput {
  std::uint64_t length = 0;
  std::uint64_t at = 0;
};
// Whether standard input is a regular file (POSIX: fstat and lseek of descriptor 0; Windows: a
// disk file that is not a directory, by GetFileType and GetFileInformationByHandleEx of the
// standard input handle), and if so its length and offset in `input`.
bool standard_input_is_regular(RegularInput& input);

// A name as a path of the file system, and a path back as a name.
std::filesystem::path path_of(const std::string& name);
std::string name_of(const std::filesystem::path& path);

// Writes `text` (UTF-8) to standard output or standard error as its reader can show it: bytes as
// they are on POSIX; on Windows, to a console as its characters, to a file or pipe in the
// console's output code page (the ANSI code page without a console), with '?' for a character
// that the code page lacks.
void write_text(std::FILE* stream, std::string_view text);

// Whether the existing file `name` is read-only: POSIX, it has no write permission bit or this
// process may not write it; Windows, it has the read-only attribute.
bool is_read_only(const std::string& name);

// Whether the two names name one existing file, by its identity: another spelling, a hard or a
// symbolic link (POSIX: the device and inode numbers; Windows: the volume's serial number and the
// file's index, so letter case too).
bool same_file(const std::string& a, const std::string& b);

}  // namespace ucntools
