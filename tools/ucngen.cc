// ucngen: writes a synthetic concentration file of any size, for the examples, the tests and the
// benchmarks: in the classic layout in either record style, or as a double stream (52-byte
// headers and 64-bit values, back to back) of a structured, vertex or unstructured grid. The
// content depends only on the arguments, so the same command always writes the same bytes.

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "console/standard_streams.h"
#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/pair_geometry.h"
#include "format/stream_header.h"
#include "frame/command_line.h"
#include "pairs/listing.h"
#include "platform/tool_platform.h"
#include "write/record_writer.h"

namespace {

using finalcon::LayerHeader;
using finalcon::Style;
using ucntools::ToolError;

// Computes every value from the seed and the cell's position alone, so no generator state is
// carried from one value to the next and a cell can be recomputed on its own. After parsing,
// control goes to one of two writers of the file: generate for the classic layout, generate_stream
// for the double stream. Both open the output and then the optional listing, loop over the saved
// times and layers, fill a reused buffer, and write each header before its values. The listing is
// printed from the same header and buffer that were just written, and the output is finished
// before the listing is closed.
constexpr char kUsage[] =
    "Usage: ucngen [--style 1|2] [--seed N] [--listing FILE] NCOL NROW NLAY NTIMES OUTFILE\n"
    "       ucngen --layout double [--grid-type dis|disv|disu] [--inactive N] [--dry N]\n"
    "              [--seed N] [--listing FILE] NCOL NROW NLAY NTIMES OUTFILE\n";

// The formulas given here for headers and values are those that generate, saved_header and
// generate_stream compute; a change to one side needs the same change to the other.
constexpr char kHelp[] =
    "Writes a synthetic concentration file OUTFILE for a grid of NCOL columns, NROW rows and\n"
    "NLAY layers: NTIMES saved times, each of them NLAY pairs of records (a layer header, then\n"
    "the layer values of that layer) for the layers 1 to NLAY in order.\n"
    "\n"
    "With --layout double it writes instead a double-precision stream file, as the newer\n"
    "model generation (MODFLOW 6) writes its concentrations: pairs of a 52-byte header and\n"
    "64-bit values, back to back, with no length fields.\n"
    "\n"
    "Options:\n"
    "  --style 1|2          record style: 1 record-framed, every record between two 4-byte\n"
    "                       length fields (default); 2 raw, records back to back\n"
    "  --layout classic|double\n"
    "                       classic: 44-byte headers and 32-bit values, in the style\n"
    "                       (default); double: 52-byte headers and 64-bit values\n"
    "  --grid-type dis|disv|disu\n"
    "                       with --layout double, the model's grid (default dis):\n"
    "                       dis, structured: one pair per layer with M1, M2, M3 = NCOL,\n"
    "                       NROW, layer; disv, vertex: one pair per layer of NCOL x NROW\n"
    "                       cells with M1, M2, M3 = NCOL x NROW, 1, layer; disu,\n"
    "                       unstructured: one pair of all NCOL x NROW x NLAY cells, layer\n"
    "                       after layer, with M1, M2, M3 = NCOL x NROW x NLAY, 1, 1\n"
    "  --inactive N         with --layout double, the first N cells of every layer hold\n"
    "                       1e30 (inactive) at every saved time (default 0)\n"
    "  --dry N              with --layout double, the last N cells of every layer hold\n"
    "                       -1e30 (dry) at every saved time (default 0); a cell that is\n"
    "                       both is inactive\n"
    "  --seed N             seed of the values, 0 to 9223372036854775807 (default 1)\n"
    "  --listing FILE       also write every field and value written, exactly, to FILE in\n"
    "                       the form that 'ucndump --exact' prints\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "An option's value may follow it as the next argument or after '=' (--seed=7).\n"
    "\n"
    "Layer header of layer k at saved time t (both counting from 1):\n"
    "  header_int1 (NTRANS) t, header_int2 (KSTP) 1, header_int3 (KPER) 10*t,\n"
    "  header_real 10*t (a time),\n"
    "  header_label \"CONCENTRATION   \", column_count NCOL, row_count NROW, layer_index k.\n"
    "Value of column j, row i of that layer: 1000*k + t + u, where u in [0, 1) is a\n"
    "pseudo-random fraction fixed by the seed and (t, k, i, j); so the values show their\n"
    "layer and saved time at a glance.\n"
    "\n"
    "Double stream, header at saved time t: KSTP 2 - t mod 2, KPER (t + 1) / 2 rounded\n"
    "down (two time steps of length 5 per stress period of length 10), PERTIM 5*KSTP,\n"
    "TOTIM 5*t, TEXT \"CONCENTRATION   \", then M1, M2, M3 as --grid-type says. The value\n"
    "of cell n of layer k (n from 1, columns fastest) is 1000*k + t + u as a 64-bit real,\n"
    "u in [0, 1) fixed by the seed and (t, k, n), or 1e30 or -1e30 as --inactive and --dry\n"
    "say.\n"
    "\n"
    "Exit status: 0 written, 1 the file could not be written, 2 wrong arguments.\n";

// The word's 13 letters are padded with three blanks to fill the 16-byte label field.
constexpr char kLabel[] = "CONCENTRATION   ";
// sizeof counts the terminating null, which is not part of the label. If the text were shorter,
// the memcpy in generate would copy the null, or read past the array.
static_assert(sizeof kLabel - 1 == finalcon::kLabelBytes);

enum class GridType { kStructured, kVertex, kUnstructured };

// The defaults are what a command without options gets. The double stream's members keep theirs in
// a classic run, because parse refuses their options there.
struct Arguments {
  bool double_stream = false;
  GridType grid_type = GridType::kStructured;
  // Both counts are per layer and may exceed the layer's cells; generate_stream then marks the
  // whole layer.
  std::int64_t inactive = 0;
  std::int64_t dry = 0;
  Style style = Style::kRecordFramed;
  std::uint64_t seed = 1;
  std::string listing;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t layers = 0;
  std::int32_t times = 0;
  std::string output;
};

// This is the SplitMix64 step. It maps distinct inputs to distinct outputs and scatters
// neighbouring ones, so plain consecutive counters can be fed to it. The arithmetic relies on
// unsigned wrap-around.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

constexpr ucntools::OptionSpec kOptions[] = {
    {"--style", true},     {"--seed", true},     {"--listing", true}, {"--layout", true},
    {"--grid-type", true}, {"--inactive", true}, {"--dry", true}};

// The options of the double stream: --layout double and those that go with it.
void parse_double_options(const ucntools::CommandLine& line, Arguments& a) {
  // Read before the other options, since the tests below depend on double_stream.
  if (const auto layout = line.last("--layout")) {
    a.double_stream = ucntools::parse_layout(*layout, "--layout") == finalcon::LayoutName::kDouble;
  }
  for (const char* option : {"--grid-type", "--inactive", "--dry"}) {
    if (line.given(option) && !a.double_stream) {
      throw ToolError(std::string(option) + " goes with --layout double");
    }
  }
  // Refused even for --style 2, although the stream is written raw as well.
  if (line.given("--style") && a.double_stream) {
    throw ToolError("--style goes with the classic layout: the double stream has no length fields");
  }
  if (const auto type = line.last("--grid-type")) {
    if (*type == "dis") {
      a.grid_type = GridType::kStructured;
    } else if (*type == "disv") {
      a.grid_type = GridType::kVertex;
    } else if (*type == "disu") {
      a.grid_type = GridType::kUnstructured;
    } else {
      throw ToolError("--grid-type must be dis, disv or disu, not '" + *type + "'");
    }
  }
  if (const auto n = line.last("--inactive")) {
    a.inactive = ucntools::parse_integer(*n, "--inactive", 0, INT32_MAX);
  }
  if (const auto n = line.last("--dry")) a.dry = ucntools::parse_integer(*n, "--dry", 0, INT32_MAX);
}

// Gives generate and generate_stream counts that are not negative, which their conversions to
// unsigned types rely on.
Arguments parse(const ucntools::CommandLine& line) {
  Arguments a;
  parse_double_options(line, a);
  if (const auto style = line.last("--style")) a.style = ucntools::parse_style(*style, "--style");
  if (const auto seed = line.last("--seed")) {
    // The parsed range ends at INT64_MAX and starts at 0, so the cast keeps the number as typed.
    a.seed = static_cast<std::uint64_t>(ucntools::parse_integer(*seed, "--seed", 0, INT64_MAX));
  }
  if (const auto listing = line.last("--listing")) a.listing = *listing;
  const std::vector<std::string>& operands = line.operands();
  if (operands.size() != 5) {
    throw ToolError("expected NCOL NROW NLAY NTIMES OUTFILE, got " +
                    std::to_string(operands.size()) + " operands");
  }
  const finalcon::LayerGrid grid = ucntools::parse_grid(operands[0], operands[1]);
  a.columns = grid.columns;
  a.rows = grid.rows;
  // Zero is accepted for NLAY and for NTIMES; the loops in generate then write no pair, and the
  // file is still created and finished.
  a.layers = static_cast<std::int32_t>(ucntools::parse_integer(operands[2], "NLAY", 0, INT32_MAX));
  a.times = static_cast<std::int32_t>(ucntools::parse_integer(operands[3], "NTIMES", 0, INT32_MAX));
  a.output = operands[4];
  // An unstructured record puts the whole cell count into M1, a 32-bit integer. The product is
  // formed in 64 bits so that it can be compared at all: 20000 x 10000 cells pass with 10 layers
  // (2000000000) and fail with 11 (2200000000).
  if (a.double_stream && a.grid_type == GridType::kUnstructured &&
      static_cast<std::int64_t>(finalcon::layer_value_count(a.columns, a.rows)) * a.layers >
          INT32_MAX) {
    throw ToolError("NCOL x NROW x NLAY must not exceed 2147483647 cells with --grid-type disu");
  }
  return a;
}

// The file of --listing, opened; none without it.
std::FILE* open_listing(const Arguments& a) {
  // An empty name stands for no listing, and the null pointer returned is what the writers test
  // before printing to it.
  if (a.listing.empty()) return nullptr;
  std::string failure;
  std::FILE* listing = ucntools::open_file(a.listing, ucntools::OpenFor::kWriting, failure);
  if (listing == nullptr) throw ToolError(a.listing + ": cannot create: " + failure);
  return listing;
}

// fclose writes out what is still buffered, so a full disk may show up only here; ignoring its
// result could leave a truncated listing unnoticed. A null listing is skipped.
void close_listing(const Arguments& a, std::FILE* listing) {
  if (listing != nullptr && std::fclose(listing) != 0) {
    throw ToolError(a.listing + ": write failed: " + std::strerror(errno));
  }
}

int generate(const Arguments& a) {
  ucntools::RecordWriter writer(a.output, a.style);
  std::FILE* listing = open_listing(a);
  // One layer's buffer serves all pairs, so memory does not grow with NLAY or NTIMES.
  std::vector<std::byte> values(finalcon::values_bytes({a.columns, a.rows}));
  const std::size_t layer_values = values.size() / finalcon::kValueBytes;
  LayerHeader header;
  std::memcpy(header.header_label, kLabel, finalcon::kLabelBytes);
  header.column_count = a.columns;
  header.row_count = a.rows;
  // The seed is mixed before use. With the raw seed, seeds 1 and 2 would only flip low bits of the
  // counters, and so mostly reorder the same values among nearby cells.
  const std::uint64_t seed = mix(a.seed);
  for (std::int32_t t = 1; t <= a.times; ++t) {
    header.header_int1 = t;  // the transport step, time step 1 of stress period 10 t
    header.header_int2 = 1;
    header.header_int3 = 10 * t;
    // The header keeps the real as its bit pattern, hence the bit_cast: at t = 3 it holds the bits
    // of 30.0f.
    header.header_real = std::bit_cast<std::uint32_t>(10.0f * static_cast<float>(t));
    for (std::int32_t k = 1; k <= a.layers; ++k) {
      header.layer_index = k;
      // Gives each layer of each saved time its own run of counters, one per cell. With 6 cells, t
      // = 1 and k = 1 start at 4294967297 x 6 = 25769803782, and k = 2 starts 6 higher, just after
      // the last cell of layer 1.
      const std::uint64_t base = (static_cast<std::uint64_t>(t) << 32 | std::uint32_t(k)) *
                                 static_cast<std::uint64_t>(layer_values);
      const double offset = 1000.0 * k + t;
      std::byte* at = values.data();
      for (std::size_t n = 0; n < layer_values; ++n, at += finalcon::kValueBytes) {
        // The shift keeps the top 24 bits, and the factor scales them to [0, 1) in steps of 2^-24.
        // For k = 2 and t = 3 the offset is 2003, so u = 0.5 gives 2003.5. Floats near 2003 are
        // 2^-13 apart, so the lowest bits of u are rounded away.
        const double u = static_cast<double>(mix(seed ^ (base + n)) >> 40) * 0x1p-24;
        finalcon::store_value(std::bit_cast<std::uint32_t>(static_cast<float>(offset + u)), at);
      }
      // Header and values go out in two calls because each call makes one record, with its own
      // length fields in the record-framed style.
      writer.write({finalcon::payload_of(header)});
      writer.write({values});
      if (listing != nullptr) {
        ucntools::print_listing_header(listing, header);
        ucntools::print_listing_rows(listing, values, finalcon::kValueBytes, a.columns, a.rows);
      }
    }
  }
  writer.finish();
  close_listing(a, listing);
  return 0;
}

// The double stream's header of the pairs of saved time t, of the shape M1, M2, M3.
finalcon::StreamHeader saved_header(std::int32_t t, std::int32_t m1, std::int32_t m2,
                                    std::int32_t m3) {
  finalcon::StreamHeader header;
  // Two steps make one period: t = 5 gives KPER 3, KSTP 1, PERTIM 5 and TOTIM 25, and t = 6 gives
  // KPER 3, KSTP 2, PERTIM 10 and TOTIM 30. KSTP is derived from KPER, so KPER must be set first.
  header.kper = (t + 1) / 2;
  header.kstp = t - 2 * (header.kper - 1);
  finalcon::store_real64_bits(std::bit_cast<std::uint64_t>(5.0 * header.kstp), header.pertim);
  finalcon::store_real64_bits(std::bit_cast<std::uint64_t>(5.0 * t), header.totim);
  std::memcpy(header.text, kLabel, finalcon::kStreamTextBytes);
  header.m1 = m1;
  header.m2 = m2;
  header.m3 = m3;
  return header;
}

// Writes one pair of the double stream, and its exact listing.
void write_stream_pair(ucntools::RecordWriter& writer, std::FILE* listing,
                       const finalcon::StreamHeader& header, std::span<const std::byte> values) {
  // The header's memory is written as it stands, so the struct's layout is the file's layout.
  // values must hold M1 x M2 values to agree with the header.
  writer.write({std::as_bytes(std::span<const finalcon::StreamHeader, 1>(&header, 1))});
  writer.write({values});
  if (listing != nullptr) {
    ucntools::print_listing_header(listing, header);
    ucntools::print_listing_rows(listing, values, finalcon::kStreamValueBytes, header.m1,
                                 header.m2);
  }
}

int generate_stream(const Arguments& a) {
  ucntools::RecordWriter writer(a.output, Style::kRaw);
  std::FILE* listing = open_listing(a);
  const auto layer_cells = static_cast<std::size_t>(finalcon::layer_value_count(a.columns, a.rows));
  const bool one_record = a.grid_type == GridType::kUnstructured;
  // An unstructured record holds the cells of all layers, so its buffer grows with NLAY; the other
  // grid types need one layer's.
  const std::size_t record_cells =
      one_record ? layer_cells * std::size_t(std::max(a.layers, 0)) : layer_cells;
  std::vector<std::byte> values(record_cells * finalcon::kStreamValueBytes);
  const std::uint64_t seed = mix(a.seed);
  const auto inactive = static_cast<std::size_t>(a.inactive);
  const auto dry = static_cast<std::size_t>(a.dry);
  for (std::int32_t t = 1; t <= a.times; ++t) {
    std::byte* at = values.data();
    for (std::int32_t k = 1; k <= a.layers; ++k) {
      // The same counters as in generate, whatever the grid type: cell n of layer k at time t gets
      // the same value in dis, disv and disu files of equal size and seed.
      const std::uint64_t base = (static_cast<std::uint64_t>(t) << 32 | std::uint32_t(k)) *
                                 static_cast<std::uint64_t>(layer_cells);
      const double offset = 1000.0 * k + t;
      for (std::size_t n = 0; n < layer_cells; ++n, at += finalcon::kStreamValueBytes) {
        // Keeps 52 bits, where generate keeps 24, to fill a 64-bit real's fraction.
        double value = offset + static_cast<double>(mix(seed ^ (base + n)) >> 12) * 0x1p-52;
        // Testing inactive first settles the overlap. With 10 cells, 3 inactive and 2 dry, cells 0
        // to 2 get 1e30 and cells 8 and 9 get -1e30. The dry test adds instead of subtracting
        // because layer_cells - dry would wrap around when dry is the larger.
        if (n < inactive) {
          value = 1e30;
        } else if (n + dry >= layer_cells) {
          value = -1e30;
        }
        std::memcpy(at, &value, sizeof value);
      }
      if (!one_record) {
        const bool vertex = a.grid_type == GridType::kVertex;
        // For 4 x 3 cells, layer 2 is headed 4, 3, 2 in a structured grid and 12, 1, 2 in a vertex
        // grid; the values and their order are the same.
        const auto header = saved_header(
            t, vertex ? static_cast<std::int32_t>(layer_cells) : a.columns, vertex ? 1 : a.rows, k);
        write_stream_pair(writer, listing, header, values);
        // The buffer holds a single layer here, so the next layer must start at its beginning
        // again; otherwise it would be written past the end. For an unstructured grid the pointer
        // runs on through all layers instead.
        at = values.data();
      }
    }
    // Written only after the layer loop has filled the whole record. The cast to 32 bits fits
    // because parse refused larger products.
    if (one_record) {
      write_stream_pair(writer, listing,
                        saved_header(t, static_cast<std::int32_t>(record_cells), 1, 1), values);
    }
  }
  writer.finish();
  close_listing(a, listing);
  return 0;
}

}  // namespace

// The second callback picks the writer by double_stream, which the first has set through the
// shared arguments.
int main(int argc, char** argv) {
  finalcon::hold_standard_streams();
  Arguments arguments;
  return ucntools::run_tool(
      {"ucngen", kUsage, kHelp, kOptions}, argc, argv,
      [&](const ucntools::CommandLine& line) { arguments = parse(line); },
      [&] { return arguments.double_stream ? generate_stream(arguments) : generate(arguments); });
}
