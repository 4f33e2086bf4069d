// How the bytes of redirected standard input become the characters of the answers.
//
// Answers files are read as bytes, except at their very start: a UTF-8 byte-order mark (EF BB BF),
// which editors put before the text, is no part of the first answer and is skipped; a UTF-16
// byte-order mark (FF FE little-endian, FE FF big-endian), which Windows tools write before UTF-16
// text, makes the rest of the input UTF-16, whose characters are taken one byte each as long as
// they are ASCII. A UTF-16 character outside ASCII, or a last byte that completes no character,
// cannot be read that way. Typed input at a console is always bytes, as the streams give them
// (console/streams.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace finalcon {

enum class InputEncoding { kBytes, kUtf16LittleEndian, kUtf16BigEndian };

// What the first bytes of redirected standard input say about the rest.
struct InputStart {
  bool decided = false;  // false: the bytes so far begin a byte-order mark; more bytes decide
  InputEncoding encoding = InputEncoding::kBytes;
  std::size_t mark_bytes = 0;  // the byte-order mark at the start, skipped
};

// Looks at the first bytes of the input; `at_end`: no more bytes follow them.
InputStart look_at_start(std::string_view first_bytes, bool at_end);

// Turns UTF-16 input, delivered in pieces of any size, into one byte per character.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(InputEncoding encoding)
      : big_endian_(encoding == InputEncoding::kUtf16BigEndian) {}

  // Appends the characters of `bytes` to `text`, up to the first one outside ASCII. Returns false
  // when it met such a character: nothing after it is decoded, now or later.
  bool decode(std::string_view bytes, std::string& text);

  // The input has ended: true unless a byte was left that completes no character.
  bool ends_cleanly() const { return !held_; }

 private:
  bool big_endian_;
  bool held_ = false;  // the first byte of a character whose second byte is still to come
  unsigned char held_byte_ = 0;
  bool failed_ = false;
};

}  // namespace finalcon
