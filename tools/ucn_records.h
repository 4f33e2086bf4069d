// Concentration files for the tools (ucngen, ucndump, ucnconvert): the layer header layout, the
// two record styles, buffered record writing, checked reading of records and of pairs, the exact
// listing, and the command-line parsing and main frame they share.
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
#include <functional>
#include <initializer_list>
#include <new>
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

// Writes records to a new file (or an existing one, truncated) through a buffer; large parts go
// to the file directly, without being copied into the buffer first.
class RecordWriter {
 public:
  RecordWriter(const std::string& path, Style style);
  // Takes over `file`, opened for writing; `path` names it in messages.
  RecordWriter(std::FILE* file, const std::string& path, Style style);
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

// A place in a file being read, to come back to: the stream position and the offset it stands for.
struct FilePlace {
  std::fpos_t position;
  std::uint64_t offset = 0;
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
  // The same checks for a record whose payload of `size` bytes is passed over, not read: on a
  // regular file the position moves past it.
  bool skip(std::size_t size, const std::string& what);
  std::uint64_t offset() const { return offset_; }

  // The place of the next record, and a return to such a place (for a second reading).
  FilePlace place() const;
  void go_to(const FilePlace& place);

 private:
  bool record(std::byte* payload, std::size_t size, const std::string& what);
  std::size_t take(std::byte* into, std::size_t size);
  std::size_t pass(std::size_t size);
  [[noreturn]] void malformed(const std::string& what, std::uint64_t at, const std::string& text);
  [[noreturn]] void failed(const char* what) const;

  std::string path_;
  Style style_;
  std::FILE* file_ = nullptr;
  std::uint64_t offset_ = 0;
  // The file's length when it is a regular file, so that a skip past its end shows.
  bool regular_ = false;
  std::uint64_t length_ = 0;
};

// A pair's header as read, with its place in the file and its number (counting from 1).
struct PairAt {
  HeaderBytes bytes{};
  LayerHeader header;
  FilePlace place;
  std::int64_t number = 0;
};

// Reads the pairs of a concentration file of a grid of `columns` x `rows` with every check:
// the framing of both records (RecordReader), a header's grid against the one given, and a
// header that the file ends after. A failure throws a ToolError naming the record and its offset.
// With `places` every pair's place is noted, for go_to(); the file must then allow positioning.
class PairReader {
 public:
  PairReader(const std::string& path, Style style, std::int32_t columns, std::int32_t rows,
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
  // The next pair read is the one that `at` describes, under its number.
  void go_to(const PairAt& at);

 private:
  std::string path_;
  std::int32_t columns_, rows_;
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

// Command-line helpers: a whole decimal integer in [low, high], a style argument given to
// `option`, and the grid operands NCOL and NROW.
std::int64_t parse_integer(std::string_view text, const char* what, std::int64_t low,
                           std::int64_t high);
Style parse_style(std::string_view text, const char* option = "--style");
void parse_grid(std::string_view columns, std::string_view rows, std::int32_t& column_count,
                std::int32_t& row_count);
// Whether an argument is an option: it starts with '-' and is not a negative number.
inline bool is_option(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}
// Splits the command line into options and operands: `option(arg, value)` handles an option that
// the tool knows and returns true (value() takes the next argument as the option's value); any
// other option is unknown; the rest are the operands, of which there must be `operands`.
using OptionValue = std::function<std::string()>;
std::vector<std::string> parse_command_line(
    int argc, char** argv, std::size_t operands,
    const std::function<bool(const std::string& arg, const OptionValue& value)>& option);

// The frame of a tool's main: -h or --help anywhere prints the usage and the help and exits 0,
// --version the tool's name and version; an argument that parse() rejects is reported with the
// usage (exit status 2); a failure of work(), a ToolError or any other exception (a shortage of
// memory), is reported alone (exit status 1). Messages go to standard error after "NAME: ".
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
    if (arg == "--version") {
      std::printf("%s (finalcon) %s\n", name, UCNTOOLS_VERSION);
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
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: not enough memory\n", name);
    return 1;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  return 0;
}

}  // namespace ucntools
