/*
 * Decides from the first bytes how redirected input is encoded, and turns UTF-16 byte pairs into
 * ASCII characters. The caller repeats look_at_start() with more bytes until it decides. The
 * decoder keeps half a pair and its failure between calls, so a piece may end anywhere.
 */
#include "console/input_encoding.h"

namespace finalcon {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

}  // namespace

InputStart look_at_start(std::string_view first_bytes, bool at_end) {
  struct Mark {
    std::string_view bytes;
    InputEncoding encoding;
  };
  constexpr Mark kMarks[] = {{kUtf8Mark, InputEncoding::kBytes},
                             {kUtf16LittleEndianMark, InputEncoding::kUtf16LittleEndian},
                             {kUtf16BigEndianMark, InputEncoding::kUtf16BigEndian}};
  // A lone FF stays undecided while more may come; FF FE then selects little-endian. At the end of
  // the input a lone FF is plain bytes.
  for (const Mark& mark : kMarks) {
    if (first_bytes.starts_with(mark.bytes)) return {true, mark.encoding, mark.bytes.size()};
    // Only bytes that may still grow into a mark leave the start open.
    if (!at_end && mark.bytes.starts_with(first_bytes)) return {};
  }
  return {true, InputEncoding::kBytes, 0};
}

bool Utf16Decoder::decode(std::string_view bytes, std::string& text) {
  for (const char byte : bytes) {
    if (failed_) return false;
    if (!held_) {
      held_byte_ = static_cast<unsigned char>(byte);
      held_ = true;
      continue;
    }
    held_ = false;
    const unsigned first = big_endian_ ? held_byte_ : static_cast<unsigned char>(byte);
    const unsigned second = big_endian_ ? static_cast<unsigned char>(byte) : held_byte_;
    // Little-endian 41 00 gives 00 << 8 | 41, the letter A; E9 00 gives 0xE9 and fails.
    const unsigned character = first << 8 | second;
    if (character > 0x7F) {
      failed_ = true;
      return false;
    }
    text.push_back(static_cast<char>(character));
  }
  return !failed_;
}

}  // namespace finalcon
