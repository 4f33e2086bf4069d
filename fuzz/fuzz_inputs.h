// How the fuzz targets read their input bytes, and how the seed generator writes them: a few
// leading bytes choose the setting of a case, the rest are the bytes under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace finalcon::fuzz {

// ---- The answer reader ------------------------------------------------------------------------

// Standard input as the console answers come: flags, a read size, a plan of reads, then the bytes.
struct AnswersCase {
  bool input_console = false;   // standard input is a console: Ctrl-Z ends only the typed line
  bool output_console = false;  // with both consoles, a read first ends the pending line
  bool input_fails = false;     // a read of standard input fails once the bytes are used up
  std::size_t chunk = 4096;     // bytes one platform read delivers at most
  // After the dialogue's four reads, bit i chooses read 5 + i: a name line (0) or integers (1).
  std::uint8_t plan = 0;
  std::string input;
};

inline constexpr std::size_t kAnswersSettingBytes = 3;

inline AnswersCase decode_answers(const std::uint8_t* data, std::size_t size) {
  AnswersCase c;
  if (size < kAnswersSettingBytes) return c;
  c.input_console = (data[0] & 1) != 0;
  c.output_console = (data[0] & 2) != 0;
  c.input_fails = (data[0] & 4) != 0;
  c.chunk = (data[1] & 0x80) != 0 ? 4096 : 1 + data[1] % 17;
  c.plan = data[2];
  c.input.assign(reinterpret_cast<const char*>(data) + kAnswersSettingBytes,
                 size - kAnswersSettingBytes);
  return c;
}

inline std::string encode_answers(const AnswersCase& c) {
  std::string bytes(kAnswersSettingBytes, '\0');
  bytes[0] = static_cast<char>((c.input_console ? 1 : 0) | (c.output_console ? 2 : 0) |
                               (c.input_fails ? 4 : 0));
  bytes[1] = static_cast<char>(c.chunk >= 4096 ? 0x80 : (c.chunk - 1) % 17);
  bytes[2] = static_cast<char>(c.plan);
  return bytes + c.input;
}

// ---- The extraction -----------------------------------------------------------------------------

// The whole extraction: the input's layout, the restart file's form, the grid size and the state
// of the output file, then the input file. Counts stay small so that a run takes microseconds; a
// column count of 2048 and more makes a layer larger than a transfer buffer, where the skip-ahead
// scan passes over values records.
// How another program changes the input file during the run.
enum class InputChange { kNone, kGrows, kIsCut };

struct ExtractionCase {
  int style = 1;               // of a classic input: 1 record-framed, 2 raw
  bool double_stream = false;  // the input is read as a double-precision stream (style unused)
  // The restart file is written in the initial-concentration form (always of a double stream),
  // as one record or, layered, as one file per layer.
  bool initial = false;
  bool layered = false;
  std::int32_t columns = 0, rows = 0, layers = 0;
  bool old_output = false;                  // the output file exists with older, longer content
  bool same_file = false;                   // the output file (layered: layer 1's) is the input
  InputChange change = InputChange::kNone;  // never for the same file
  std::string file;                         // the input file's bytes
};

inline constexpr std::size_t kExtractionSettingBytes = 4;
inline constexpr std::int32_t kWideColumns = 2048;
inline constexpr std::uint8_t kWideMark = 0xF0;

// The first byte's bits: 1 style, 2 old output, 4 same file, 8 a change (16: the cut), 32 the
// double stream, 64 the initial-concentration form, 128 layered.
inline ExtractionCase decode_extraction(const std::uint8_t* data, std::size_t size) {
  ExtractionCase c;
  if (size < kExtractionSettingBytes) return c;
  c.style = 1 + (data[0] & 1);
  c.old_output = (data[0] & 2) != 0;
  c.same_file = (data[0] & 4) != 0;
  if (!c.same_file && (data[0] & 8) != 0) {
    c.change = (data[0] & 16) != 0 ? InputChange::kIsCut : InputChange::kGrows;
  }
  c.double_stream = (data[0] & 32) != 0;
  c.initial = c.double_stream || (data[0] & 64) != 0;
  c.layered = c.initial && (data[0] & 128) != 0;
  c.columns = data[1] >= kWideMark ? kWideColumns + (data[1] - kWideMark) : data[1] % 8 - 1;
  c.rows = data[2] % 5 - 1;
  c.layers = data[3] % 6 - 1;
  c.file.assign(reinterpret_cast<const char*>(data) + kExtractionSettingBytes,
                size - kExtractionSettingBytes);
  return c;
}

// Columns -1..6 or 2048..2063, rows -1..3, layers -1..4.
inline std::string encode_extraction(const ExtractionCase& c) {
  std::string bytes(kExtractionSettingBytes, '\0');
  const int change = c.change == InputChange::kNone    ? 0
                     : c.change == InputChange::kGrows ? 8
                                                       : 8 | 16;
  bytes[0] =
      static_cast<char>((c.style - 1) | (c.old_output ? 2 : 0) | (c.same_file ? 4 : 0) | change |
                        (c.double_stream ? 32 : 0) | (c.initial ? 64 : 0) | (c.layered ? 128 : 0));
  bytes[1] = static_cast<char>(c.columns >= kWideColumns ? kWideMark + (c.columns - kWideColumns)
                                                         : c.columns + 1);
  bytes[2] = static_cast<char>(c.rows + 1);
  bytes[3] = static_cast<char>(c.layers + 1);
  return bytes + c.file;
}

}  // namespace finalcon::fuzz
