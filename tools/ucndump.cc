// ucndump: lists the records of a concentration file of either style, so that a user can see what
// a file holds before and after a run: for each pair of records the layer header's fields and the
// minimum, maximum and mean of the layer's values. Every record is checked against its framing
// and the grid size given; the first malformed record ends the listing with a message.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "console/standard_streams.h"
#include "ucn_records.h"

namespace {

using ucntools::LayerHeader;
using ucntools::Style;
using ucntools::ToolError;

constexpr char kUsage[] = "Usage: ucndump [--style 1|2] [--exact] FILE NCOL NROW\n";

constexpr char kHelp[] =
    "Lists the records of the concentration file FILE of a grid of NCOL columns and NROW\n"
    "rows: one line for each pair of a layer header and its layer values, with the header's\n"
    "fields and the minimum, maximum and mean of the values (NaN values left out), then a\n"
    "line with the number of pairs and the layers seen.\n"
    "\n"
    "Options:\n"
    "  --style 1|2  record style: 1 record-framed, every record between two 4-byte length\n"
    "               fields (default); 2 raw, records back to back\n"
    "  --exact      instead, print every field and value exactly: a line 'header' with the\n"
    "               eight fields (header_real and the 16 label bytes in hexadecimal), then\n"
    "               one line 'row' per row of values, each value as the 8 hexadecimal\n"
    "               digits of its bit pattern\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "The file is malformed, and the listing stops with a message naming the record and its\n"
    "offset, when a record is truncated, a record-framed record's two length fields disagree\n"
    "or its length is not that of a layer header (44 bytes) or of the layer values\n"
    "(4 x NCOL x NROW bytes), a header's column or row count differs from NCOL or NROW, or\n"
    "the file ends after a layer header.\n"
    "\n"
    "Exit status: 0 the whole file was listed, 1 the file is malformed or cannot be read,\n"
    "2 wrong arguments.\n";

struct Arguments {
  Style style = Style::kRecordFramed;
  bool exact = false;
  std::string file;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
};

Arguments parse(int argc, char** argv) {
  Arguments a;
  const std::vector<std::string> operands =
      ucntools::parse_command_line(argc, argv, 3, [&](const std::string& arg, const auto& value) {
        if (arg == "--style") {
          a.style = ucntools::parse_style(value());
        } else if (arg == "--exact") {
          a.exact = true;
        } else {
          return false;
        }
        return true;
      });
  a.file = operands[0];
  ucntools::parse_grid(operands[1], operands[2], a.columns, a.rows);
  return a;
}

// The label in quotes, bytes outside printable ASCII (and quote and backslash) as \xNN.
std::string quoted_label(const LayerHeader& h) {
  std::string text = "\"";
  for (char c : h.header_label) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      text += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  return text + "\"";
}

void print_summary(std::int64_t pair, const LayerHeader& h, std::span<const std::byte> values) {
  float low = INFINITY, high = -INFINITY;
  double sum = 0.0;
  std::size_t counted = 0;
  for (std::size_t at = 0; at < values.size(); at += ucntools::kValueBytes) {
    const float v = ucntools::load_value(values.data() + at);
    if (std::isnan(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
    ++counted;
  }
  std::printf("%6lld %8d %8d %8d %15.7E  %-20s %6d %6d %6d", static_cast<long long>(pair),
              h.header_int1, h.header_int2, h.header_int3, static_cast<double>(h.header_real),
              quoted_label(h).c_str(), h.column_count, h.row_count, h.layer_index);
  if (counted == 0) {
    std::printf(" %15s %15s %15s\n", "-", "-", "-");
  } else {
    std::printf(" %15.7E %15.7E %15.7E\n", static_cast<double>(low), static_cast<double>(high),
                sum / static_cast<double>(counted));
  }
}

void dump(const Arguments& a) {
  ucntools::PairReader reader(a.file, a.style, a.columns, a.rows);
  if (!a.exact) {
    std::printf("%s: %s style, %d columns x %d rows\n", a.file.c_str(),
                a.style == Style::kRecordFramed ? "record-framed" : "raw", a.columns, a.rows);
    std::printf("%6s %8s %8s %8s %15s  %-20s %6s %6s %6s %15s %15s %15s\n", "pair", "int1", "int2",
                "int3", "real", "label", "cols", "rows", "layer", "min", "max", "mean");
  }
  std::int32_t lowest_layer = INT32_MAX, highest_layer = INT32_MIN;
  while (reader.next()) {
    const LayerHeader& h = reader.pair().header;
    lowest_layer = std::min(lowest_layer, h.layer_index);
    highest_layer = std::max(highest_layer, h.layer_index);
    if (a.exact) {
      ucntools::print_listing_header(stdout, h);
      ucntools::print_listing_rows(stdout, reader.values(), a.columns, a.rows);
    } else {
      print_summary(reader.pairs(), h, reader.values());
    }
  }
  if (!a.exact) {
    std::printf("%lld pairs in %llu bytes", static_cast<long long>(reader.pairs()),
                static_cast<unsigned long long>(reader.offset()));
    if (reader.pairs() > 0) std::printf(", layer indexes %d to %d", lowest_layer, highest_layer);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  finalcon::hold_standard_streams();
  return ucntools::run_tool("ucndump", kUsage, kHelp, argc, argv, parse, dump);
}
