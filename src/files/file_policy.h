// What the file layer does with a name and a file before any record moves.
//
// The name rules turn the 80-character name field into a path. The open looks at the path and
// records what it finds, leaving an existing file untouched; for a missing output file the
// creation is tried and undone (the file is made by the end of the run, unit.h), so that a name
// that cannot be made fails here; where the unit must not create a file (the input), the open
// fails with the reason the platform gives. The first record transfer opens the file: a directory
// is refused, the record-framed style takes no file that is not regular (the null device excepted,
// for writing), and the open is tried for reading and writing, then reading only, then writing only
// (a read-only regular file: reading only; a pipe or device: only the transfer at hand); a file
// that has vanished since the look is created again, or not, as at the look. Every transfer then
// checks the permission that the open found.
#pragma once

#include <span>
#include <string>

#include "files/disk.h"
#include "files/outcome.h"
#include "format/pair_geometry.h"

namespace finalcon {

// The path a name field gives, or false when the field is not a valid file name: a slash or a
// backslash in the last position, followed by a slash or preceded by a blank, or a NUL byte
// anywhere (a platform path ends there and would name another file). Trailing blanks are cut.
// With NameQuotes::kAroundTheName, a name that begins and ends with a double quote and holds no
// other is the name between them (an empty one is invalid).
bool path_from_name(std::span<const char> field, std::string& path,
                    NameQuotes quotes = NameQuotes::kCharacters);

// The look at `path` at the open. For a missing file the creation is tried and undone
// (IfMissing::kCreate), a failure giving the platform failure line of "open", "close" or
// "DeleteFile", and `info` says the file does not exist; or (kFail) an open of the name that
// creates nothing gives the line that says why the name names no file, e.g. "No such file or
// directory (open, errno=2, unit=10).".
Outcome look_at_file(Disk& disk, const std::string& path, int unit_number, IfMissing if_missing,
                     PathInfo& info);

// Opens the file for its first transfer, as the rules above say; `handle` receives it.
Outcome open_for_transfer(Disk& disk, const std::string& path, const PathInfo& info, Style style,
                          bool writing, IfMissing if_missing, int unit_number, Handle& handle);

// The permission check at the start of every transfer.
Outcome check_permission(const PathInfo& info, bool writing, int unit_number);

}  // namespace finalcon
