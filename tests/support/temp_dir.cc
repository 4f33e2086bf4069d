/*
 * Gives each test a randomly named directory under the system's temporary path, which lives as
 * long as its TempDir object, and offers small helpers to write, read and inspect files by path.
 * Reading and writing throw std::runtime_error when they fail.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace finalcon::testing {

// A new directory under a random name; one that exists already is never taken.
TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("finalcon-test-" + std::to_string(random()));
    std::error_code error;
    // Returns false both for a name already in use and for an error, and either way the next
    // random name is tried, up to 100 in all.
    if (std::filesystem::create_directory(path, error)) {
      path_ = path.generic_string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  // Errors go into this variable because an exception must not leave a destructor.
  std::error_code ignored;
  // Give back write permission that a test may have taken away, so everything can be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order, so sorting lets tests compare the list directly.
  std::sort(names.begin(), names.end());
  return names;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string read_file_or_none(const std::string& path) {
  return file_exists(path) ? read_file(path) : std::string(kNoFile);
}

bool file_exists(const std::string& path) {
  std::error_code ignored;
  // Looks at a link itself, so a link whose target is missing still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

void make_read_only(const std::string& path) {
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

}  // namespace finalcon::testing
