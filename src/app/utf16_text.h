// UTF-16 text, as Windows names and command lines hold it, to and from the UTF-8 text in which
// the program and the tools carry names.
//
// A Windows name may hold an unpaired surrogate, which UTF-8 proper cannot carry; it travels as
// the three bytes that UTF-8's pattern gives its value (ED A0 80 to ED BF BF), so that every
// UTF-16 name comes back as it was. Pure functions, on every platform.
#pragma once

#include <string>
#include <string_view>

namespace finalcon {

std::string utf8_from_utf16(std::u16string_view text);
// Bytes that do not form a character (a stray or cut sequence) become U+FFFD each.
std::u16string utf16_from_utf8(std::string_view text);

}  // namespace finalcon
