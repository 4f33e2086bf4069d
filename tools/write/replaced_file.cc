/*
 * Has new contents written to a temporary file beside the target, then renames that file over it.
 * The order is constructor, create(), the caller's writing and closing of the stream, commit().
 * From create() until commit() succeeds pending_ is true, and the destructor then removes the
 * temporary file.
 */
#include "write/replaced_file.h"

#include <random>

#include "frame/tool_error.h"
#include "platform/tool_platform.h"
#include "write/interrupt_cleanup.h"

namespace ucntools {

namespace fs = std::filesystem;

ReplacedFile::ReplacedFile(const std::string& out) : out_(out), target_(out) {
  std::error_code error;
  const fs::path path = path_of(out);
  const fs::file_status status = fs::status(path, error);
  // A missing file may also set the error, yet it is a valid output: it passes here and returns
  // below with permissions_ empty.
  if (error && status.type() != fs::file_type::not_found) {
    throw ToolError(out + ": " + error.message());
  }
  if (!fs::exists(status)) return;
  if (!fs::is_regular_file(status)) throw ToolError(out + ": not a regular file");
  if (is_read_only(out)) {
    throw ToolError(out + ": read-only file: not replaced (make it writable to replace it)");
  }
  if (fs::is_symlink(fs::symlink_status(path, error))) {
    // The rename must hit the file behind the link; renaming over `out` would replace the link
    // itself.
    target_ = name_of(fs::canonical(path, error));
    if (error) throw ToolError(out + ": " + error.message());
  }
  permissions_ = status.permissions();
}

ReplacedFile::~ReplacedFile() {
  if (!pending_) return;
  std::string failure;
  if (!remove_temporary(failure)) {
    write_text(stderr,
               "ucnconvert: " + temp_ + ": cannot remove the temporary file: " + failure + "\n");
  }
}

std::FILE* ReplacedFile::create() {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A short name of its own in OUT's folder, not OUT's name with more added: it fits wherever
    // OUT's name fits.
    char own_name[32];
    // Keeps 24 random bits, padded to six digits: 0x1A2B gives ".ucnconvert-001A2B". Only a taken
    // name leads to another attempt; other failures throw at once.
    std::snprintf(own_name, sizeof own_name, ".ucnconvert-%06X",
                  static_cast<unsigned>(random() & 0xFFFFFFu));
    const std::string name = name_of(path_of(target_).replace_filename(own_name));
    bool name_taken = false;
    std::string failure;
    std::FILE* file = create_temporary(name, name_taken, failure);
    if (file != nullptr) {
      temp_ = name;
      pending_ = true;
      return file;
    }
    if (!name_taken) {
      throw ToolError(out_ + ": cannot create the temporary file " + name + ": " + failure);
    }
  }
  throw ToolError(out_ + ": cannot find a free name for the temporary file");
}

void ReplacedFile::commit() {
  std::error_code error;
  // Done before the rename, so the new file never stands under the target's name with other
  // permissions. If either step throws, pending_ stays true and the old file is untouched.
  if (permissions_) fs::permissions(path_of(temp_), *permissions_, error);
  if (error) throw ToolError(temp_ + ": cannot set its permissions: " + error.message());
  std::string failure;
  if (!rename_temporary(target_, failure)) {
    throw ToolError(out_ + ": cannot replace it by " + temp_ + ": " + failure);
  }
  pending_ = false;
}

}  // namespace ucntools
