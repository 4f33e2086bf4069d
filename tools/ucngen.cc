// ucngen: writes a synthetic concentration file of any size in either record style, for the
// examples, the tests and the benchmarks. The content depends only on the arguments, so the same
// command always writes the same bytes.

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "console/standard_streams.h"
#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/pair_geometry.h"
#include "pairs/listing.h"
#include "tool_platform.h"
#include "write/record_writer.h"

namespace {

using finalcon::LayerHeader;
using finalcon::Style;
using ucntools::ToolError;

constexpr char kUsage[] =
    "Usage: ucngen [--style 1|2] [--seed N] [--listing FILE] NCOL NROW NLAY NTIMES OUTFILE\n";

constexpr char kHelp[] =
    "Writes a synthetic concentration file OUTFILE for a grid of NCOL columns, NROW rows and\n"
    "NLAY layers: NTIMES saved times, each of them NLAY pairs of records (a layer header, then\n"
    "the layer values of that layer) for the layers 1 to NLAY in order.\n"
    "\n"
    "Options:\n"
    "  --style 1|2     record style: 1 record-framed, every record between two 4-byte\n"
    "                  length fields (default); 2 raw, records back to back\n"
    "  --seed N        seed of the values, 0 to 9223372036854775807 (default 1)\n"
    "  --listing FILE  also write every field and value written, exactly, to FILE in the\n"
    "                  form that 'ucndump --exact' prints\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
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
    "Exit status: 0 written, 1 the file could not be written, 2 wrong arguments.\n";

constexpr char kLabel[] = "CONCENTRATION   ";
static_assert(sizeof kLabel - 1 == finalcon::kLabelBytes);

struct Arguments {
  Style style = Style::kRecordFramed;
  std::uint64_t seed = 1;
  std::string listing;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t layers = 0;
  std::int32_t times = 0;
  std::string output;
};

std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

constexpr ucntools::OptionSpec kOptions[] = {
    {"--style", true}, {"--seed", true}, {"--listing", true}};

Arguments parse(const ucntools::CommandLine& line) {
  Arguments a;
  if (const auto style = line.last("--style")) a.style = ucntools::parse_style(*style, "--style");
  if (const auto seed = line.last("--seed")) {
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
  a.layers = static_cast<std::int32_t>(ucntools::parse_integer(operands[2], "NLAY", 0, INT32_MAX));
  a.times = static_cast<std::int32_t>(ucntools::parse_integer(operands[3], "NTIMES", 0, INT32_MAX));
  a.output = operands[4];
  return a;
}

int generate(const Arguments& a) {
  ucntools::RecordWriter writer(a.output, a.style);
  std::FILE* listing = nullptr;
  if (!a.listing.empty()) {
    std::string failure;
    listing = ucntools::open_file(a.listing, ucntools::OpenFor::kWriting, failure);
    if (listing == nullptr) throw ToolError(a.listing + ": cannot create: " + failure);
  }
  std::vector<std::byte> values(finalcon::values_bytes({a.columns, a.rows}));
  const std::size_t layer_values = values.size() / finalcon::kValueBytes;
  LayerHeader header;
  std::memcpy(header.header_label, kLabel, finalcon::kLabelBytes);
  header.column_count = a.columns;
  header.row_count = a.rows;
  const std::uint64_t seed = mix(a.seed);
  for (std::int32_t t = 1; t <= a.times; ++t) {
    header.header_int1 = t;  // the transport step, time step 1 of stress period 10 t
    header.header_int2 = 1;
    header.header_int3 = 10 * t;
    header.header_real = std::bit_cast<std::uint32_t>(10.0f * static_cast<float>(t));
    for (std::int32_t k = 1; k <= a.layers; ++k) {
      header.layer_index = k;
      const std::uint64_t base = (static_cast<std::uint64_t>(t) << 32 | std::uint32_t(k)) *
                                 static_cast<std::uint64_t>(layer_values);
      const double offset = 1000.0 * k + t;
      std::byte* at = values.data();
      for (std::size_t n = 0; n < layer_values; ++n, at += finalcon::kValueBytes) {
        const double u = static_cast<double>(mix(seed ^ (base + n)) >> 40) * 0x1p-24;
        finalcon::store_value(std::bit_cast<std::uint32_t>(static_cast<float>(offset + u)), at);
      }
      writer.write({finalcon::payload_of(header)});
      writer.write({values});
      if (listing != nullptr) {
        ucntools::print_listing_header(listing, header);
        ucntools::print_listing_rows(listing, values, a.columns, a.rows);
      }
    }
  }
  writer.finish();
  if (listing != nullptr && std::fclose(listing) != 0) {
    throw ToolError(a.listing + ": write failed: " + std::strerror(errno));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  finalcon::hold_standard_streams();
  Arguments arguments;
  return ucntools::run_tool(
      {"ucngen", kUsage, kHelp, kOptions}, argc, argv,
      [&](const ucntools::CommandLine& line) { arguments = parse(line); },
      [&] { return generate(arguments); });
}
