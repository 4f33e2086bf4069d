// Concentration files for the tools (ucngen, ucndump, ucnconvert): the layer header layout, the
// two record styles, buffered record writing, checked reading of records and of pairs, and the
// exact listing.
//
// A concentration file is pairs of records: a layer header (44 bytes) and the layer values of one
// layer (row_count x column_count 32-bit reals, columns fastest). All numbers are little-endian.
//   record-framed style (1): each record is a 4-byte payload length, the payload, the length again;
//   raw style (2):           the payloads back to back, nothing else.
//
// The tools stand apart from the program: they share nothing with its console or file layer.
// Every failure is thrown as a ToolError (tool_error.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "input_file.h"
#include "tool_error.h"

namespace ucntools {

enum class Style { kRecordFramed = 1, kRaw = 2 };

inline constexpr std::size_t kHeaderBytes = 44;
inline constexpr std::size_t kLabelBytes = 16;
inline constexpr std::size_t kLengthFieldBytes = 4;
inline constexpr std::size_t kValueBytes = 4;
// The largest values record whose length a 32-bit length field can hold.
inline constexpr std::int64_t kMaxValuesPerRecord = INT32_MAX / kValueBytes;

// The names of a record style, as messages and listings give them.
const char* style_name(Style style);  // "record-framed", "raw"

// A layer's grid: columns x rows values.
struct Grid {
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  friend bool operator==(const Grid&, const Grid&) = default;
};
// Whether a layer values record can hold the grid: no negative count, and a length that a 32-bit
// length field holds.
bool is_layer_grid(const Grid& grid);
// The bytes of a layer values record of the grid (is_layer_grid).
std::size_t values_bytes(const Grid& grid);

struct LayerHeader {
  std::int32_t header_int1 = 0;
  std::int32_t header_int2 = 0;
  std::int32_t header_int3 = 0;
  float header_real = 0.0f;
  std::array<char, kLabelBytes> header_label{};
  std::int32_t column_count = 0;
  std::int32_t row_count = 0;
  std::int32_t layer_index = 0;
};

using HeaderBytes = std::array<std::byte, kHeaderBytes>;

HeaderBytes encode_header(const LayerHeader& header);
LayerHeader decode_header(const HeaderBytes& bytes);

// Little-endian 32-bit words; values move as their bit patterns.
inline void store_le32(std::byte* at, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::byte>(word >> (8 * i));
}
inline std::uint32_t load_le32(const std::byte* at) {
  std::uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= std::to_integer<std::uint32_t>(at[i]) << (8 * i);
  return word;
}
float load_value(const std::byte* at);

// Writes records to a new file (or an existing one, truncated) through a buffer; large parts go
// to the file directly, without being copied into the buffer first.
class RecordWriter {
 public:
  // Creates the file `path` (or empties an existing one).
  RecordWriter(const std::string& path, Style style);
  // Takes over `file`, opened for writing, and closes it unless `close` is false (standard
  // output); `path` names it in messages.
  RecordWriter(std::FILE* file, const std::string& path, Style style, bool close = true);
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // One record made of the parts in order; the framing goes around all of them.
  void write(std::initializer_list<std::span<const std::byte>> parts);
  // Passes on the buffered bytes and closes the file (or flushes what it does not close); a
  // failure throws.
  void finish();

 private:
  void put(std::span<const std::byte> bytes);
  void flush();

  std::string path_;
  Style style_;
  std::FILE* file_ = nullptr;
  bool close_ = true;
  std::vector<std::byte> buffer_;
};

// Reads records front to back and checks their framing: every malformed record throws a
// ToolError that names the record and its offset in the file.
class RecordReader {
 public:
  RecordReader(InputFile& file, Style style) : file_(file), style_(style) {}

  // Reads the next record, whose payload must be exactly payload.size() bytes, into payload.
  // Returns false when the file ends before the record's first byte. `what` names the record in
  // messages ("layer header of pair 3").
  bool read(std::span<std::byte> payload, const std::string& what);
  // The same for a payload of `size` bytes read into `payload`, which grows as the bytes arrive:
  // a record that a damaged header makes huge takes no more memory than the file has bytes.
  bool read(std::vector<std::byte>& payload, std::size_t size, const std::string& what);
  // The same checks for a record whose payload of `size` bytes is passed over, not read: on a
  // regular file the position moves past it.
  bool skip(std::size_t size, const std::string& what);
  std::uint64_t offset() const { return file_.offset(); }

  // The place of the next record, and a return to such a place (for a second reading).
  FilePlace place() const { return file_.place(); }
  void go_to(const FilePlace& place) { file_.go_to(place); }

 private:
  // Where a payload goes: into `room`, into `growing`, or (neither) passed over.
  struct Target {
    std::byte* room = nullptr;
    std::vector<std::byte>* growing = nullptr;
  };
  bool record(const Target& target, std::size_t size, const std::string& what);
  std::size_t take(const Target& target, std::size_t size);
  [[noreturn]] void malformed(const std::string& what, std::uint64_t at, const std::string& text);

  InputFile& file_;
  Style style_;
};

// A pair's header as read, with its place in the file and its number (counting from 1).
struct PairAt {
  HeaderBytes bytes{};
  LayerHeader header;
  FilePlace place;
  std::int64_t number = 0;
};

// Reads the pairs of a concentration file with every check: the framing of both records
// (RecordReader), every header's grid against `grid` (the one the user gave, `grid_given`, or
// that of the first header) or, without one, against the first header's, and a header that the
// file ends after. A failure throws a ToolError naming the record and its offset. With `places`
// every pair's place is noted, for go_to(); the file must then be a regular file.
class PairReader {
 public:
  PairReader(InputFile& file, Style style, std::optional<Grid> grid, bool grid_given,
             bool places = false);

  // Reads the next pair; false at the end of the file between two pairs. Its values record is
  // read when `wanted` (given the pair's header) says so, and always without it; otherwise the
  // record is checked as far as its framing goes and passed over.
  bool next(const std::function<bool(const PairAt&)>& wanted = {});
  const PairAt& pair() const { return pair_; }
  // The values of the pair last read, when they were read (has_values()).
  std::span<const std::byte> values() const { return values_; }
  bool has_values() const { return has_values_; }
  std::int64_t pairs() const { return pair_.number; }
  std::uint64_t offset() const { return reader_.offset(); }
  // The file as messages name it.
  const std::string& name() const { return name_; }
  // The grid of every pair: the one given, or the first header's once it is read.
  const std::optional<Grid>& grid() const { return grid_; }
  // The next pair read is the one that `at` describes, under its number.
  void go_to(const PairAt& at);

 private:
  void check_grid(const LayerHeader& header, const std::string& pair, std::uint64_t at);

  std::string name_;
  std::optional<Grid> grid_;
  bool grid_given_;
  bool places_;
  RecordReader reader_;
  PairAt pair_;
  std::vector<std::byte> values_;
  bool has_values_ = false;
};

// The exact listing: every field and value, reals as the hexadecimal of their bit patterns.
//   header INT1 INT2 INT3 REAL LABEL COLUMNS ROWS LAYER   (REAL 8 hex digits, LABEL 32 hex digits)
//   row V1 V2 ...                                         (one line per row, 8 hex digits each)
// Hex digits are upper case. The interoperability tests compare listings made by other readers
// and writers with this one line by line.
void print_listing_header(std::FILE* out, const LayerHeader& header);
// `values` holds rows x columns values.
void print_listing_rows(std::FILE* out, std::span<const std::byte> values, std::int32_t columns,
                        std::int32_t rows);

}  // namespace ucntools
