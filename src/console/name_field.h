// The name field: one 80-character, blank-padded text that receives a file-name answer.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace finalcon {

inline constexpr std::size_t kNameLength = 80;
using NameField = std::array<char, kNameLength>;

// `text` cut to 80 characters or padded with blanks to 80.
inline NameField make_name_field(std::string_view text) {
  NameField field;
  field.fill(' ');
  for (std::size_t i = 0; i < text.size() && i < kNameLength; ++i) field[i] = text[i];
  return field;
}

// A field of 80 blanks holds no name.
inline bool is_blank(const NameField& field) {
  for (char c : field) {
    if (c != ' ') return false;
  }
  return true;
}

}  // namespace finalcon
