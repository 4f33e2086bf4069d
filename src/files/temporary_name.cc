/*
 * Cuts a path down to its folder and draws random names, leaving name collisions to the caller.
 */
#include "files/temporary_name.h"

namespace finalcon {

std::string folder_of(const std::string& path, std::string_view separators) {
  const std::size_t last = path.find_last_of(separators);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string TemporaryNames::next() {
  static constexpr char kLetters[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Both bounds are inclusive: sizeof is 63 with the terminating null, so the last index is 61.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  std::string name = ".fc-";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(random_)];
  return name;
}

}  // namespace finalcon
