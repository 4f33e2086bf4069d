// The names of the temporary file that a regular output is written into (disk.h:
// create_temporary): ".fc-" and six letters or digits, in the folder of the file it replaces. The
// name is short and of its own, not the output's name with something added, so that it fits
// wherever the output's name fits (a name of the most characters that a folder allows included).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace finalcon {

// How many names are tried before the creation gives up (each name taken already).
inline constexpr int kTemporaryNameAttempts = 100;

// The folder part of `path`, up to and with its last separator (one of `separators`), or empty
// for a name in the working folder.
std::string folder_of(const std::string& path, std::string_view separators = "/");

// Temporary names in turn, each drawn at random from `seed` on.
class TemporaryNames {
 public:
  explicit TemporaryNames(std::uint32_t seed) : random_(seed) {}
  std::string next();

 private:
  std::mt19937 random_;
};

}  // namespace finalcon
