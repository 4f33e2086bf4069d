// Concentration files for the tools (ucngen, ucndump): the layer header layout, the two record
// styles, buffered record writing and checked record reading, the exact listing both tools print,
// and the command-line number parsing they share.
//
// A concentration file is pairs of records: a layer header (44 bytes) and the layer values of one
// layer (row_count x column_count 32-bit reals, columns fastest). All numbers are little-endian.
//   record-framed style (1): each record is a 4-byte payload length, the payload, the length again;
//   raw style (2):           the payloads back to back, nothing else.
//
// The tools stand apart from the program: they share nothing with its console or file layer.
// Every failure is thrown as a ToolError whose text is the whole message for the user.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ucntools {

struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Style { kRecordFramed = 1, kRaw = 2 };

inline constexpr std::size_t kHeaderBytes = 44;
inline constexpr std::size_t kLabelBytes = 16;
inline constexpr std::size_t kLengthFieldBytes = 4;
inline constexpr std::size_t kValueBytes = 4;
// The largest values record whose length a 32-bit length field can hold.
inline constexpr std::int64_t kMaxValuesPerRecord = INT32_MAX / kValueBytes;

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

// Writes records to a new file (or an existing one, truncated) through a large buffer.
class RecordWriter {
 public:
  RecordWriter(const std::string& path, Style style);
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // One record made of the parts in order; the framing goes around all of them.
  void write(std::initializer_list<std::span<const std::byte>> parts);
  // Passes on the buffered bytes and closes the file; a failure throws.
  void finish();

 private:
  void put(std::span<const std::byte> bytes);
  void flush();

  std::string path_;
  Style style_;
  std::FILE* file_ = nullptr;
  std::vector<std::byte> buffer_;
};

// Reads records front to back and checks their framing: every malformed record throws a
// ToolError that names the record and its offset in the file.
class RecordReader {
 public:
  RecordReader(const std::string& path, Style style);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Reads the next record, whose payload must be exactly payload.size() bytes, into payload.
  // Returns false when the file ends before the record's first byte. `what` names the record in
  // messages ("layer header of pair 3").
  bool read(std::span<std::byte> payload, const std::string& what);
  std::uint64_t offset() const { return offset_; }

 private:
  std::size_t take(std::byte* into, std::size_t size);
  [[noreturn]] void malformed(const std::string& what, std::uint64_t at, const std::string& text);

  std::string path_;
  Style style_;
  std::FILE* file_ = nullptr;
  std::uint64_t offset_ = 0;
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

// Command-line helpers: a whole decimal integer in [low, high], and a style argument.
std::int64_t parse_integer(std::string_view text, const char* what, std::int64_t low,
                           std::int64_t high);
Style parse_style(std::string_view text);
// Whether an argument is an option: it starts with '-' and is not a negative number.
inline bool is_option(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

// The frame of a tool's main: -h or --help anywhere prints the usage and the help and exits 0;
// an argument that parse() rejects is reported with the usage (exit status 2); a failure of
// work() is reported alone (exit status 1). Messages go to standard error after "NAME: ".
template <class Parse, class Work>
int run_tool(const char* name, const char* usage, const char* help, int argc, char** argv,
             Parse parse, Work work) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      std::fputs(help, stdout);
      return 0;
    }
  }
  decltype(parse(argc, argv)) arguments;
  try {
    arguments = parse(argc, argv);
  } catch (const ToolError& e) {
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help'.\n", name, e.what(), usage, name);
    return 2;
  }
  try {
    work(arguments);
  } catch (const ToolError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  return 0;
}

}  // namespace ucntools
