/*
 * Converts text between UTF-16 and UTF-8. An unpaired surrogate passes through both directions as
 * a three-byte form, so UTF-16 text comes back unchanged from a round trip. Bytes that form no
 * character become U+FFFD instead of stopping the conversion.
 */
#include "app/utf16_text.h"

#include <cstdint>

namespace finalcon {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_utf8(std::string& out, char32_t c) {
  auto byte = [&](std::uint32_t b) { out += static_cast<char>(b); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | c >> 6);
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | c >> 18);
    byte(0x80 | (c >> 12 & 0x3F));
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

void append_utf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // The 20 bits left are split into two tens: U+1F600 leaves 0xF600, which gives 0xD83D and
    // 0xDE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::string utf8_from_utf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      // Undoes the split of append_utf16; the second unit is used up here, hence the extra step of
      // `i`.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    append_utf8(out, c);  // an unpaired surrogate as its own three bytes
  }
  return out;
}

std::u16string utf16_from_utf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Length 0 marks a byte that cannot lead: a continuation byte, 0xC0 and 0xC1, which could only
    // start overlong forms, and 0xF5 upwards, which would exceed U+10FFFF.
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    // Checked before the loop, so that a sequence cut off by the end of the text is never read
    // past it.
    bool whole = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) whole = false;
      c = c << 6 | (next & 0x3F);
    }
    // The shortest form only, and no value beyond U+10FFFF.
    const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!whole || c < lowest[length] || c > 0x10FFFF) {
      out += kReplacement;
      // Skips one byte only, so that what follows a bad lead is still read: 0xC3 0x41 gives U+FFFD
      // and then "A".
      ++i;
      continue;
    }
    append_utf16(out, c);
    i += length;
  }
  return out;
}

}  // namespace finalcon
