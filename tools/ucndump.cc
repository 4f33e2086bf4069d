// ucndump: lists the records of a concentration file of either style, so that a user can see what
// a file holds before and after a run: for each pair of records the layer header's fields and the
// minimum, maximum and mean of the layer's values. Every record is checked against its framing
// and the grid; the first malformed record ends the listing with a message. With --check-restart
// it says instead whether the file is a restart file.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "console/standard_streams.h"
#include "file_reading.h"
#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/pair_geometry.h"
#include "pairs/layer_list.h"
#include "pairs/listing.h"
#include "pairs/restart_check.h"
#include "read/pair_reader.h"
#include "tool_platform.h"

namespace {

using finalcon::LayerGrid;
using finalcon::LayerHeader;
using finalcon::Style;
using ucntools::ToolError;

constexpr char kUsage[] =
    "Usage: ucndump [--style 1|2] [--exact] FILE [NCOL NROW]\n"
    "       ucndump --check-restart [--style 1|2] [--layers N] FILE [NCOL NROW]\n";

// The help's part before the paragraphs that both tools share.
constexpr char kHelpIntroduction[] =
    "Lists the records of the concentration file FILE ('-': standard input): one line for\n"
    "each pair of a layer header and its layer values, with the header's fields and the\n"
    "minimum, maximum and mean of the values (NaN values left out), then a line with the\n"
    "number of pairs and the layer indexes seen, runs of them as FIRST-LAST (\"1-3, 5\").\n"
    "\n";

// The help's part after the paragraphs that both tools share (reading_help).
constexpr char kHelpOptions[] =
    "Options:\n"
    "  --style 1|2      record style: 1 record-framed, every record between two 4-byte\n"
    "                   length fields; 2 raw, records back to back (default: told from the\n"
    "                   file)\n"
    "  --exact          instead, print every field and value exactly: a line 'header' with\n"
    "                   the eight fields (the real and the 16 label bytes in hexadecimal),\n"
    "                   then one line 'row' per row of values, each value as the 8\n"
    "                   hexadecimal digits of its bit pattern\n"
    "  --check-restart  instead, check that FILE is a restart file: exactly one pair per\n"
    "                   layer, the layers 1 to N in ascending order with no gap, every header\n"
    "                   with the same first seven fields; prints 'restart file: N layers,\n"
    "                   time T', or a line 'not a restart file: ...' for each thing that\n"
    "                   does not hold\n"
    "  --layers N       with --check-restart: the file must hold N layers\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "An option's value may follow it as the next argument or after '=' (--style=2); '--'\n"
    "ends the options, so that FILE may begin with '-'.\n"
    "\n"
    "The file is malformed, and the listing stops with a message naming the record and its\n"
    "offset, when a record is truncated, a record-framed record's two length fields disagree\n"
    "or its length is not that of a layer header (44 bytes) or of the layer values\n"
    "(4 x NCOL x NROW bytes), a header's column or row count differs from the grid, or the\n"
    "file ends after a layer header. When a style or grid that was given does not fit the\n"
    "file, the message says what the file seems to hold.\n"
    "\n"
    "Exit status: 0 the whole file was listed (with --check-restart: it is a restart file),\n"
    "1 the file is malformed or cannot be read (with --check-restart: or it is not a restart\n"
    "file), 2 wrong arguments.\n";

constexpr ucntools::OptionSpec kOptions[] = {
    {"--style", true}, {"--exact", false}, {"--check-restart", false}, {"--layers", true}};

struct Arguments {
  std::optional<Style> style;
  bool exact = false;
  bool check_restart = false;
  std::optional<std::int64_t> layers;
  std::string file;
  std::optional<LayerGrid> grid;
};

Arguments parse(const ucntools::CommandLine& line) {
  Arguments a;
  if (const auto style = line.last("--style")) a.style = ucntools::parse_style(*style, "--style");
  a.exact = line.given("--exact");
  a.check_restart = line.given("--check-restart");
  if (const auto layers = line.last("--layers")) {
    if (!a.check_restart) throw ToolError("--layers goes with --check-restart");
    a.layers = ucntools::parse_integer(*layers, "--layers", 1, INT32_MAX);
  }
  if (a.exact && a.check_restart) throw ToolError("--exact and --check-restart exclude each other");
  const std::vector<std::string>& operands = line.operands();
  if (operands.size() == 2) throw ToolError("give both NCOL and NROW, or neither");
  if (operands.size() != 1 && operands.size() != 3) {
    throw ToolError("expected FILE [NCOL NROW], got " + std::to_string(operands.size()) +
                    " operands");
  }
  a.file = operands[0];
  if (operands.size() == 3) a.grid = ucntools::parse_grid(operands[1], operands[2]);
  return a;
}

// The listing's first lines: what the file was read as, and the column headings.
// An empty file has no style unless one was given.
void print_title(const ucntools::InputFile& file, const Arguments& a, Style style,
                 const std::optional<LayerGrid>& grid, bool empty) {
  std::string title = file.name() + ": ";
  if (empty && !a.style) {
    title += "empty file";
  } else {
    title += std::string(finalcon::style_name(style)) + " style";
    if (grid) {
      title += ", " + std::to_string(grid->columns) + " columns x " + std::to_string(grid->rows) +
               " rows";
    }
  }
  ucntools::write_text(stdout, title + "\n");
  ucntools::print_summary_headings(stdout);
}

int list(ucntools::InputFile& file, const Arguments& a, const ucntools::Reading& reading) {
  ucntools::PairReader reader(file, reading.style, reading.grid, reading.grid_given);
  ucntools::LayerList layers;
  // The title comes first where the grid is known before the first pair is read.
  bool titled = a.exact;
  if (!titled && reading.grid && !file.head(1).empty()) {
    print_title(file, a, reading.style, reading.grid, false);
    titled = true;
  }
  while (reader.next()) {
    if (!titled) print_title(file, a, reading.style, reader.grid(), false);
    titled = true;
    const LayerHeader& h = reader.pair().header;
    layers.add(h.layer_index);
    if (a.exact) {
      ucntools::print_listing_header(stdout, h);
      ucntools::print_listing_rows(stdout, reader.values(), h.column_count, h.row_count);
    } else {
      ucntools::print_summary_line(stdout, reader.pairs(), h, reader.values());
    }
  }
  if (!a.exact) {
    if (!titled) print_title(file, a, reading.style, reader.grid(), true);
    std::printf("%lld pairs in %llu bytes", static_cast<long long>(reader.pairs()),
                static_cast<unsigned long long>(reader.offset()));
    if (!layers.empty()) std::printf(", layer indexes %s", layers.text().c_str());
    std::printf("\n");
  }
  return 0;
}

int check_restart(ucntools::InputFile& file, const Arguments& a, const ucntools::Reading& reading) {
  ucntools::PairReader reader(file, reading.style, reading.grid, reading.grid_given);
  ucntools::RestartCheck check(a.layers);
  while (reader.next([](const ucntools::PairAt&) { return false; })) check.add(reader.pair());
  const std::vector<std::string> failures = check.failures();
  if (failures.empty()) {
    std::printf("%s\n", check.passed().c_str());
    return 0;
  }
  for (const std::string& failure : failures)
    std::printf("not a restart file: %s\n", failure.c_str());
  return 1;
}

int dump(const Arguments& a) {
  ucntools::InputFile file(a.file);
  try {
    const ucntools::Reading reading = ucntools::reading_of(file, a.style, a.grid, "--style");
    return a.check_restart ? check_restart(file, a, reading) : list(file, a, reading);
  } catch (const ToolError& e) {
    std::fflush(stdout);
    throw ToolError(ucntools::with_hint(e.what(), file, a.style, a.grid, "--style"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  finalcon::hold_standard_streams();
  const std::string help = kHelpIntroduction + ucntools::reading_help("--style", "") + kHelpOptions;
  Arguments arguments;
  return ucntools::run_tool(
      {"ucndump", kUsage, help.c_str(), kOptions}, argc, argv,
      [&](const ucntools::CommandLine& line) { arguments = parse(line); },
      [&] { return dump(arguments); });
}
