// ucndump: lists the records of a concentration file of any layout (classic in either style, or
// the double stream), so that a user can see what a file holds before and after a run: for each
// pair of records the header's fields and the minimum, maximum and mean of the values. Every
// record is checked against its framing and the grid; the first malformed record ends the
// listing with a message. With --check-restart it says instead whether the file is a restart
// file: a classic one (pairs/restart_check.h), or the initial concentrations of the double
// stream's model (pairs/initial_check.h).

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/standard_streams.h"
#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/layout.h"
#include "format/pair_geometry.h"
#include "format/stream_header.h"
#include "frame/command_line.h"
#include "pairs/initial_check.h"
#include "pairs/layer_list.h"
#include "pairs/listing.h"
#include "pairs/restart_check.h"
#include "platform/tool_platform.h"
#include "read/file_reading.h"
#include "read/pair_reader.h"

namespace {

using finalcon::LayerGrid;
using finalcon::LayerHeader;
using finalcon::Layout;
using finalcon::Style;
using ucntools::ToolError;

// Turns the command line into one Arguments and then follows one of three paths: the listing, the
// check of a classic restart file, or the check of initial concentrations. The paths lean on
// combinations that parse has already refused, such as --grid without --layers, so parse must have
// succeeded before dump runs. The listing and the classic check walk the file through a PairReader
// set up from the same Reading, while the initial check only fills an InitialDemand and leaves the
// reading to InitialCheck. Failures travel as ToolError, and each path's return value becomes the
// result of dump.
constexpr char kUsage[] =
    "Usage: ucndump [--style 1|2 | --layout classic|double] [--exact] FILE [NCOL NROW]\n"
    "       ucndump --check-restart [--style 1|2] [--layers N] FILE [NCOL NROW]\n"
    "       ucndump --check-restart [--cells N | --grid NCOL,NROW --layers N [--layered]]\n"
    "               FILE\n";

// The help's part before the paragraphs that both tools share.
constexpr char kHelpIntroduction[] =
    "Lists the records of the concentration file FILE ('-': standard input): one line for\n"
    "each pair of a layer header and its layer values, with the header's fields and the\n"
    "minimum, maximum and mean of the values (NaN values left out), then a line with the\n"
    "number of pairs and the layer indexes seen, runs of them as FIRST-LAST (\"1-3, 5\").\n"
    "In a double-precision stream file the cells that hold 1e30 (inactive) and -1e30 (dry)\n"
    "are counted in the columns 'inactive' and 'dry' and left out of the minimum, maximum\n"
    "and mean, which are those of the other cells ('-' when there are none); the layer\n"
    "index is M3.\n"
    "\n";

// The help's part after the paragraphs that both tools share (reading_help).
constexpr char kHelpOptions[] =
    "Options:\n"
    "  --style 1|2      record style: 1 record-framed, every record between two 4-byte\n"
    "                   length fields; 2 raw, records back to back (default: told from the\n"
    "                   file)\n"
    "  --layout classic|double\n"
    "                   classic: a file of 44-byte layer headers and 32-bit values, of the\n"
    "                   style given or told; double: a double-precision stream file\n"
    "                   (default: told from the file)\n"
    "  --exact          instead, print every field and value exactly: a line 'header' with\n"
    "                   the eight fields (the reals and the 16 label bytes in hexadecimal),\n"
    "                   then one line 'row' per row of values, each value as the 8 (double:\n"
    "                   16) hexadecimal digits of its bit pattern\n"
    "  --check-restart  instead, check that FILE is a restart file: of a classic file,\n"
    "                   exactly one pair per layer, the layers 1 to N in ascending order with\n"
    "                   no gap, every header with the same first seven fields; prints\n"
    "                   'restart file: N layers, time T', or a line 'not a restart file: ...'\n"
    "                   for each thing that does not hold. Of a double-precision stream\n"
    "                   file, the initial concentrations that its model reads: one record of\n"
    "                   exactly 52 + 8 x N bytes whose header has M1 = N, M2 = M3 = 1\n"
    "                   (N from --cells, from --grid and --layers, or else the header's M1);\n"
    "                   prints 'restart file: one record of N cells, time T' (T the TOTIM)\n"
    "  --layers N       with --check-restart: the file must hold N layers\n"
    "  --cells N        with --check-restart: FILE is the initial concentrations of N cells\n"
    "                   (a double-precision stream record)\n"
    "  --grid NCOL,NROW with --check-restart and --layers: FILE is the initial\n"
    "                   concentrations of NCOL x NROW x N cells (vertex grid: NCPL,1)\n"
    "  --layered        with --grid and --layers: check instead the N files of the layers,\n"
    "                   named from FILE with .L1 ... .LN before its extension (restart.bin:\n"
    "                   restart.L1.bin), each of 52 + 8 x NCOL x NROW bytes whose header has\n"
    "                   M1, M2, M3 = NCOL, NROW, the layer, and the same KSTP, KPER,\n"
    "                   PERTIM, TOTIM and TEXT in all; prints 'restart file: N layers of\n"
    "                   C cells, time T'\n"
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

// The flag is true for the options whose value is fetched with line.last, and false for those that
// are only asked about with line.given.
constexpr ucntools::OptionSpec kOptions[] = {
    {"--style", true},  {"--layout", true}, {"--exact", false}, {"--check-restart", false},
    {"--layers", true}, {"--cells", true},  {"--grid", true},   {"--layered", false}};

// Holds two grids that parse never lets stand together: grid comes from the operands NCOL NROW,
// grid_option from --grid for the initial concentrations.
struct Arguments {
  std::optional<Style> style;
  ucntools::GivenLayout given;
  bool exact = false;
  bool check_restart = false;
  // Set only together with check_restart. It is the layer count given to RestartCheck, or, beside
  // grid_option, the number of layers that check_initial demands.
  std::optional<std::int64_t> layers;
  // --cells, --grid and --layered: the initial concentrations of a double stream's model.
  std::optional<std::int64_t> cells;
  std::optional<LayerGrid> grid_option;
  bool layered = false;
  std::string file;
  std::optional<LayerGrid> grid;

  // The optionals are tested for presence, not for their value, so --cells 0 counts as given.
  bool initial_options() const { return cells || grid_option || layered; }
};

// --grid NCOL,NROW.
LayerGrid parse_grid_option(const std::string& text) {
  // Splits at the first comma only: "10,20,30" gives "10" and "20,30", and the second part is left
  // for parse_grid to judge.
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    throw ToolError("--grid must be NCOL,NROW (two integers and a comma), not '" + text + "'");
  }
  // The two views point into text and are used only during this call, so nothing is copied and
  // nothing outlives it.
  const LayerGrid grid = ucntools::parse_grid(std::string_view(text).substr(0, comma),
                                              std::string_view(text).substr(comma + 1));
  // parse_grid is not told the layout, so the limit for 8-byte values is applied here. INT32_MAX /
  // 8 is 268435455: a grid of 20000 x 20000 has 400000000 values and is over it.
  if (!finalcon::is_layer_grid(grid, finalcon::Layout::kDoubleStream)) {
    throw ToolError("NCOL x NROW must not exceed " + std::to_string(INT32_MAX / 8) + " values");
  }
  return grid;
}

// The options of the check of initial concentrations, each with what it needs.
void parse_initial_options(const ucntools::CommandLine& line, Arguments& a) {
  // Needs a.check_restart, which parse sets before calling this function. The test comes before
  // any value is parsed, so a misplaced option is reported as such even when its value is
  // malformed too.
  for (const char* option : {"--cells", "--grid", "--layered"}) {
    if (line.given(option) && !a.check_restart) {
      throw ToolError(std::string(option) + " goes with --check-restart");
    }
  }
  if (const auto cells = line.last("--cells")) {
    a.cells = ucntools::parse_integer(*cells, "--cells", 0, INT32_MAX);
  }
  if (const auto grid = line.last("--grid")) a.grid_option = parse_grid_option(*grid);
  a.layered = line.given("--layered");
  // Because --cells is refused beside --grid here, check_initial can compute the cell count from
  // the grid without overwriting one the user gave.
  if (a.cells && (a.grid_option || a.layers || a.layered)) {
    throw ToolError(
        "--cells gives all the cells of one record: it excludes --grid, --layers "
        "and --layered");
  }
  // --grid alone, and --layered without --grid or without --layers, fail here; --grid with
  // --layers passes, with or without --layered. --layers alone is let through, since the classic
  // check takes it. From here on a set grid_option means that a.layers is set too, and
  // check_initial dereferences both on that ground.
  if ((a.grid_option || a.layered) && !(a.grid_option && a.layers)) {
    throw ToolError(std::string(a.layered ? "--layered" : "--grid") +
                    " goes with --grid NCOL,NROW and --layers N");
  }
  if (a.initial_options() && a.style) {
    throw ToolError(
        "--cells, --grid and --layered check a double-precision stream file: "
        "--style does not go with them");
  }
  if (a.initial_options() && a.given.classic) {
    throw ToolError(
        "--cells, --grid and --layered check a double-precision stream file, not "
        "a classic one");
  }
}

// The order matters: the style is needed by given_layout, and check_restart by the tests of
// --layers and of the initial options. Throws ToolError at the first thing that does not fit.
Arguments parse(const ucntools::CommandLine& line) {
  Arguments a;
  if (const auto style = line.last("--style")) a.style = ucntools::parse_style(*style, "--style");
  a.given = ucntools::given_layout(line.last("--layout"), a.style, "--style");
  a.exact = line.given("--exact");
  a.check_restart = line.given("--check-restart");
  if (const auto layers = line.last("--layers")) {
    if (!a.check_restart) throw ToolError("--layers goes with --check-restart");
    a.layers = ucntools::parse_integer(*layers, "--layers", 1, INT32_MAX);
  }
  if (a.exact && a.check_restart) throw ToolError("--exact and --check-restart exclude each other");
  parse_initial_options(line, a);
  const std::vector<std::string>& operands = line.operands();
  // Two operands get a message of their own, since the likely slip is a forgotten NROW; the
  // general count test below would only say how many there were.
  if (operands.size() == 2) throw ToolError("give both NCOL and NROW, or neither");
  if (operands.size() != 1 && operands.size() != 3) {
    throw ToolError("expected FILE [NCOL NROW], got " + std::to_string(operands.size()) +
                    " operands");
  }
  a.file = operands[0];
  if (operands.size() == 3) a.grid = ucntools::parse_grid(operands[1], operands[2]);
  // Cannot move into parse_initial_options, which runs before the operands have been read into
  // a.grid.
  if (a.grid && a.initial_options()) {
    throw ToolError(
        "NCOL NROW do not go with --cells, --grid and --layered: --grid gives the "
        "grid of the initial concentrations");
  }
  // The layers' file names are made from FILE, and standard input has no name to make them from.
  if (a.layered && a.file == "-") {
    throw ToolError("--layered reads the files of the layers: name them by FILE, not '-'");
  }
  return a;
}

// The listing's first lines: what the file was read as, and the column headings.
// An empty file has no style unless one was given.
void print_title(const ucntools::InputFile& file, const Arguments& a, Layout layout,
                 const std::optional<LayerGrid>& grid, bool empty) {
  std::string title = file.name() + ": ";
  const bool classic = finalcon::is_classic(layout);
  // With a layout given, an empty file is still titled with that layout. Either way the column
  // headings follow.
  if (empty && !a.given.layout) {
    title += "empty file";
  } else {
    title += classic ? std::string(finalcon::style_name(finalcon::record_style(layout))) + " style"
                     : finalcon::layout_name(layout);
    // The grid may be unset, as for an empty file read without NCOL NROW; the title then ends
    // after the style or layout name.
    if (grid && classic) {
      title += ", " + std::to_string(grid->columns) + " columns x " + std::to_string(grid->rows) +
               " rows";
    } else if (grid) {
      title += ", m1 x m2 = " + std::to_string(grid->columns) + " x " + std::to_string(grid->rows);
    }
  }
  ucntools::write_text(stdout, title + "\n");
  // Chosen by the same test as the summary lines in print_pair, so that the headings stand over
  // the columns of their own kind of line.
  if (classic) {
    ucntools::print_summary_headings(stdout);
  } else {
    ucntools::print_stream_summary_headings(stdout);
  }
}

// A pair's lines: its summary line, or its exact listing.
void print_pair(const ucntools::PairReader& reader, bool exact) {
  // Must follow a successful reader.next(): the pair and the values are those the reader holds at
  // that moment.
  const ucntools::PairAt& pair = reader.pair();
  const std::size_t width = finalcon::value_width(pair.layout);
  if (finalcon::is_classic(pair.layout)) {
    const LayerHeader h = pair.classic();
    // Returning the call's void result ends the function here, so the lines below run only for an
    // exact listing.
    if (!exact) return ucntools::print_summary_line(stdout, reader.pairs(), h, reader.values());
    ucntools::print_listing_header(stdout, h);
    ucntools::print_listing_rows(stdout, reader.values(), width, h.column_count, h.row_count);
  } else {
    const finalcon::StreamHeader h = pair.stream();
    if (!exact) return ucntools::print_summary_line(stdout, reader.pairs(), h, reader.values());
    ucntools::print_listing_header(stdout, h);
    // The rows are laid out by this pair's own M1 and M2: M2 lines of M1 values each. A header
    // with M1 = 12 and M2 = 1 gives a single line of 12 values.
    ucntools::print_listing_rows(stdout, reader.values(), width, h.m1, h.m2);
  }
}

// With --exact, titled starts as true and stays so, which suppresses the title; the closing totals
// are skipped by a test of their own.
int list(ucntools::InputFile& file, const Arguments& a, const ucntools::Reading& reading) {
  ucntools::PairReader reader(file, reading.layout, reading.grid, reading.grid_given);
  ucntools::LayerList layers;
  // The title comes first where the grid is known before the first pair is read.
  bool titled = a.exact;
  // An empty file is left for the end, where print_title is told that it is empty. Printing the
  // title before the first pair is read means that it still appears when that pair turns out to be
  // malformed.
  if (!titled && reading.grid && !file.head(1).empty()) {
    print_title(file, a, reading.layout, reading.grid, false);
    titled = true;
  }
  while (reader.next()) {
    // Reached untitled only when the grid was not known beforehand; by now the reader has taken it
    // from the first pair.
    if (!titled) print_title(file, a, reading.layout, reader.grid(), false);
    titled = true;
    layers.add(reader.pair().layer());
    print_pair(reader, a.exact);
  }
  if (!a.exact) {
    // Still untitled here means that the loop saw no pair, hence the argument true for an empty
    // file.
    if (!titled) print_title(file, a, reading.layout, reader.grid(), true);
    // The casts give printf exactly the types that %lld and %llu require, whatever the counters'
    // own types are.
    std::printf("%lld pairs in %llu bytes", static_cast<long long>(reader.pairs()),
                static_cast<unsigned long long>(reader.offset()));
    if (!layers.empty()) std::printf(", layer indexes %s", layers.text().c_str());
    std::printf("\n");
  }
  return 0;
}

// The verdict of a check: its one line and status 0, or a line for each failure and status 1.
template <class Check>
int verdict(const Check& check, const std::vector<std::string>& failures) {
  // passed() is asked for its text only when there is no failure. Both RestartCheck and
  // InitialCheck fit the template, as it needs nothing else of them.
  if (failures.empty()) {
    std::printf("%s\n", check.passed().c_str());
    return 0;
  }
  for (const std::string& failure : failures)
    std::printf("not a restart file: %s\n", failure.c_str());
  return 1;
}

// Only each pair's PairAt reaches the check; the values are never used here, unlike in print_pair.
// What the check finds is gathered and reported at the end, so one run shows several failures,
// whereas a ToolError from the reader stops it at once.
int check_restart(ucntools::InputFile& file, const Arguments& a, const ucntools::Reading& reading) {
  ucntools::PairReader reader(file, reading.layout, reading.grid, reading.grid_given);
  ucntools::RestartCheck check(a.layers);
  while (reader.next([](const ucntools::PairAt&) { return false; })) check.add(reader.pair());
  return verdict(check, check.failures());
}

// The check of the initial concentrations of a double stream's model: `file` (its one record),
// or the layered files that a.file names.
int check_initial(ucntools::InputFile* file, const Arguments& a) {
  // file may be null only when a.layered is set, since that branch opens its files by name and
  // never touches the pointer.
  ucntools::InitialDemand demand;
  demand.layered = a.layered;
  demand.cells = a.cells;
  if (a.grid_option) {
    demand.grid = *a.grid_option;
    demand.layers = *a.layers;
    if (!a.layered) {
      // The count is widened to 64 bits before it is multiplied by the layers: 100 x 50 cells in 3
      // layers demand 15000. The largest grid and layer count that parse accepts give about
      // 5.8e17, which still fits. With --layered the count stays unset, because each file holds
      // one layer.
      demand.cells = static_cast<std::int64_t>(
                         finalcon::layer_value_count(demand.grid.columns, demand.grid.rows)) *
                     demand.layers;
    }
  }
  ucntools::InitialCheck check(demand);
  if (a.layered) {
    check.check_layered(a.file);
  } else {
    check.check(*file);
  }
  return verdict(check, check.failures());
}

// Whether --check-restart checks initial concentrations: so the options say, or, none of them
// given, the file's layout.
bool checks_initial(ucntools::InputFile& file, const Arguments& a) {
  // The options and a given layout decide without looking at the file; its contents are examined
  // only when neither a layout nor a style was given.
  if (a.initial_options() || a.given.layout == Layout::kDoubleStream) return true;
  if (a.given.layout || a.given.classic) return false;
  const finalcon::ShapeOfFile found = ucntools::shape_of(file);
  // A file whose shape cannot be told counts as not initial, so dump passes it on to reading_of
  // like a classic one.
  return found.found == finalcon::ShapeFound::kShape && !finalcon::is_classic(found.shape.layout);
}

int dump(const Arguments& a) {
  // Comes before the input is opened because FILE itself need not exist with --layered:
  // restart.bin only serves to form restart.L1.bin and so on.
  if (a.layered) return check_initial(nullptr, a);
  // Declared outside the try block because the handler needs the file for its hint; a failure to
  // open it is passed on without one.
  ucntools::InputFile file(a.file);
  try {
    if (a.check_restart && checks_initial(file, a)) {
      // parse lets --layers alone and NCOL NROW through because they suit a classic file. Whether
      // the file is one may be known only after checks_initial has looked at it, so the refusal
      // waits until here.
      if (a.layers && !a.grid_option) {
        throw ToolError("--layers checks a double-precision stream file with --grid NCOL,NROW");
      }
      if (a.grid) throw ToolError("NCOL NROW check a classic file: give --grid NCOL,NROW");
      return check_initial(&file, a);
    }
    const ucntools::Reading reading = ucntools::reading_of(file, a.given, a.grid, "--style");
    return a.check_restart ? check_restart(file, a, reading) : list(file, a, reading);
  } catch (const ToolError& e) {
    // Sends out the lines listed so far before the error is passed on, so that they come ahead of
    // its message.
    std::fflush(stdout);
    throw ToolError(ucntools::with_hint(e.what(), file, a.given, a.grid, "--style"));
  }
}

}  // namespace

// help is a named string because run_tool gets only its c_str(), which must stay valid during the
// call. Both callbacks share arguments by reference: the first fills it, and the second reads it.
int main(int argc, char** argv) {
  finalcon::hold_standard_streams();
  const std::string help = kHelpIntroduction + ucntools::reading_help("--style", "") + kHelpOptions;
  Arguments arguments;
  return ucntools::run_tool(
      {"ucndump", kUsage, help.c_str(), kOptions}, argc, argv,
      [&](const ucntools::CommandLine& line) { arguments = parse(line); },
      [&] { return dump(arguments); });
}
