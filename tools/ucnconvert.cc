// ucnconvert: copies the pairs of records of a concentration file into a new file of the other
// record style (or the same), bit for bit, all of them or those of chosen saved times: for readers
// that know only one style, and for restarting a run from a saved time other than the last. A
// double stream is copied in its own layout: there is no style to convert it to.
//
// The input is read with every check ucndump makes, in the style and grid given or told from
// the file. The output is written as a temporary file beside OUT and renamed over OUT only when
// the whole file was written, so a failure or an interrupt leaves OUT as it was. Memory stays at
// one layer's values and the buffers, whatever the file's size; --last adds one place in the
// file per layer.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/standard_streams.h"
#include "format/grid_size.h"
#include "format/pair_geometry.h"
#include "frame/command_line.h"
#include "pairs/pair_copy.h"
#include "pairs/pair_selection.h"
#include "platform/tool_platform.h"
#include "read/file_reading.h"
#include "read/pair_reader.h"
#include "write/interrupt_cleanup.h"
#include "write/record_writer.h"
#include "write/replaced_file.h"

namespace {

namespace fs = std::filesystem;
using finalcon::LayerGrid;
using finalcon::Style;
using ucntools::PairReader;

using ucntools::ToolError;

constexpr char kUsage[] =
    "Usage: ucnconvert [--from 1|2 | --layout classic|double] [--to 1|2] [--time T]...\n"
    "                  [--step KSTP,KPER]... [--ntrans N]... [--last] [--in-place]\n"
    "                  IN OUT [NCOL NROW]\n";

// The help's part before the paragraphs that both tools share.
constexpr char kHelpIntroduction[] =
    "Copies the pairs of records (a layer header, then its layer values) of the concentration\n"
    "file IN ('-': standard input) into a new file OUT ('-': standard output): all of them in\n"
    "the other record style, or those that a selection keeps in the style of IN; --to gives\n"
    "OUT's style. Header fields, label bytes and values are copied bit for bit.\n"
    "A double-precision stream file (MODFLOW 6's) is copied in its own layout, all of its\n"
    "pairs or those that a selection keeps: --to and --ntrans do not go with it.\n"
    "\n";

// The help's part after the paragraphs that both tools share (reading_help).
constexpr char kHelpOptions[] =
    "Options:\n"
    "  --from 1|2        record style of IN: 1 record-framed, every record between two 4-byte\n"
    "                    length fields; 2 raw, records back to back (default: told from IN)\n"
    "  --layout classic|double\n"
    "                    classic: IN has 44-byte layer headers and 32-bit values, in the\n"
    "                    style given or told; double: IN is a double-precision stream file\n"
    "                    (default: told from IN)\n"
    "  --to 1|2          record style of OUT (default: the other style; with a selection,\n"
    "                    the style of IN)\n"
    "  --time T          keep the pairs whose time (header_real; double: TOTIM) is T as a\n"
    "                    32-bit real (double: a 64-bit real); T is a decimal number in any\n"
    "                    form (10, 10.0, 1e1); 0 and -0 are one time\n"
    "  --step KSTP,KPER  keep the pairs whose time step and stress period (the second and third\n"
    "                    header integers; double: KSTP and KPER) are KSTP and KPER\n"
    "  --ntrans N        keep the pairs whose transport step (the first header integer) is N\n"
    "  --last            keep the last pair of each layer (double: of each M3), in\n"
    "                    ascending layer order, as a restart file holds them (IN is then\n"
    "                    read twice: a regular file, or standard input redirected from one)\n"
    "  --in-place        let OUT name the file IN names (another name, a link), which is\n"
    "                    then replaced by the copy once it is whole\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "An option's value may follow it as the next argument or after '=' (--to=1); '--' ends the\n"
    "options, so that IN and OUT may begin with '-'.\n"
    "\n"
    "--time, --step and --ntrans may be given more than once. The selections add up: a pair\n"
    "is kept when any of them keeps it. The pairs kept by --time, --step and --ntrans come\n"
    "first, in the order of IN; with --last the last pair of each layer follows, in ascending\n"
    "layer order, so each layer's pairs keep their order. Without a selection every pair is\n"
    "copied in the order of IN; a selection that keeps no pair is a failure.\n"
    "\n"
    "IN is malformed, and nothing is written, when a record is truncated, a record-framed\n"
    "record's two length fields disagree or its length is not that of a layer header\n"
    "(44 bytes) or of the layer values (4 x NCOL x NROW bytes), a header's column or row count\n"
    "differs from the grid, or the file ends after a layer header; the message names the\n"
    "record and its offset, and what IN seems to hold when a style or grid given does not fit\n"
    "it. OUT is written as a temporary file beside it and renamed over it only when all went\n"
    "well: after a failure or an interrupt OUT is as it was. A read-only OUT is not replaced.\n"
    "OUT may not name the file IN names (the same file by another name or a link) unless\n"
    "--in-place is given.\n"
    "Standard output gets the pairs as they are read; after a failure it holds the pairs\n"
    "copied before it, each whole (a pair is written once its values have been read).\n"
    "\n"
    "Exit status: 0 OUT written, 1 IN is malformed or cannot be read, the selection keeps no\n"
    "pair, OUT cannot be written, is read-only or is IN without --in-place, 2 wrong\n"
    "arguments.\n";

constexpr ucntools::OptionSpec kOptions[] = {
    {"--from", true},   {"--to", true},    {"--time", true},      {"--step", true},
    {"--ntrans", true}, {"--last", false}, {"--in-place", false}, {"--layout", true}};

struct Arguments {
  std::optional<Style> from;
  ucntools::GivenLayout given;
  std::optional<Style> to;
  ucntools::PairSelection selection;
  bool last = false;
  bool in_place = false;
  std::string in, out;
  std::optional<LayerGrid> grid;

  bool selective() const { return last || !selection.empty(); }
};

// Why a double stream takes neither --to nor --ntrans.
constexpr char kNoStyle[] =
    "does not go with a double-precision stream file: it is copied in its own layout";
constexpr char kNoTransportStep[] =
    "does not go with a double-precision stream file: its header has no transport step";

// The options that a double stream does not take: its one layout has no record style, and its
// header no transport step.
void refuse_classic_options(const ucntools::CommandLine& line) {
  if (line.given("--to")) throw ToolError("--to " + std::string(kNoStyle));
  if (line.given("--ntrans")) throw ToolError("--ntrans " + std::string(kNoTransportStep));
}

Arguments parse(const ucntools::CommandLine& line) {
  Arguments a;
  if (const auto from = line.last("--from")) a.from = ucntools::parse_style(*from, "--from");
  a.given = ucntools::given_layout(line.last("--layout"), a.from, "--from");
  if (a.given.layout == finalcon::Layout::kDoubleStream) refuse_classic_options(line);
  if (const auto to = line.last("--to")) a.to = ucntools::parse_style(*to, "--to");
  for (const std::string& time : line.values("--time")) {
    a.selection.times.push_back(ucntools::parse_time(time));
  }
  for (const std::string& step : line.values("--step")) {
    a.selection.steps.push_back(ucntools::parse_step(step));
  }
  for (const std::string& n : line.values("--ntrans")) {
    a.selection.transport_steps.push_back(ucntools::parse_transport_step(n));
  }
  a.last = line.given("--last");
  a.in_place = line.given("--in-place");
  const std::vector<std::string>& operands = line.operands();
  if (operands.size() == 3) throw ToolError("give both NCOL and NROW, or neither");
  if (operands.size() != 2 && operands.size() != 4) {
    throw ToolError("expected IN OUT [NCOL NROW], got " + std::to_string(operands.size()) +
                    " operands");
  }
  a.in = operands[0];
  a.out = operands[1];
  if (operands.size() == 4) a.grid = ucntools::parse_grid(operands[2], operands[3]);
  return a;
}

// The style of OUT: that of a double stream's records; the one given; else, after a selection,
// that of IN, and the other one when every pair is copied.
Style output_style(const Arguments& a, finalcon::Layout layout) {
  const Style in = finalcon::record_style(layout);
  if (!finalcon::is_classic(layout)) return in;
  if (a.to) return *a.to;
  if (a.selective()) return in;
  return in == Style::kRecordFramed ? Style::kRaw : Style::kRecordFramed;
}

int convert(const Arguments& a) {
  // OUT "-": standard output, written as it goes (a stream has no old content to keep); a
  // failure leaves there the pairs copied before it.
  const bool to_standard_output = a.out == "-";
  std::optional<ucntools::ReplacedFile> output;
  if (!to_standard_output) {
    if (!a.in_place && a.in != "-" && ucntools::same_file(a.in, a.out)) {
      throw ToolError(a.out + ": names the input file " + a.in +
                      ": not replaced (give OUT another name, or --in-place to replace IN)");
    }
    output.emplace(a.out);
  } else if (ucntools::is_console(stdout)) {
    throw ToolError(
        "standard output is a terminal: name OUT, or send standard output to a file "
        "or a pipe");
  }
  {
    ucntools::InputFile in(a.in);
    if (a.last && !in.regular()) {
      throw ToolError(in.name() + ": not a regular file: --last reads IN twice");
    }
    std::optional<ucntools::RecordWriter> writer;
    try {
      const ucntools::Reading reading = ucntools::reading_of(in, a.given, a.grid, "--from");
      if (!finalcon::is_classic(reading.layout) && (a.to || !a.selection.transport_steps.empty())) {
        throw ToolError(in.name() + ": " + (a.to ? "--to " : "--ntrans ") +
                        (a.to ? kNoStyle : kNoTransportStep));
      }
      PairReader reader(in, reading.layout, reading.grid, reading.grid_given, a.last);
      const Style style = output_style(a, reading.layout);
      if (to_standard_output) {
        writer.emplace(ucntools::standard_output(), "standard output", style, false);
      } else {
        writer.emplace(output->create(), a.out, style);
      }
      const std::int64_t copied = ucntools::copy_pairs(a.selection, a.last, reader, *writer);
      if (a.selective() && copied == 0) {
        throw ToolError(in.name() + ": the selection keeps none of its " +
                        std::to_string(reader.pairs()) + " pairs");
      }
      writer->finish();
    } catch (const ToolError& e) {
      // Standard output keeps every pair copied before the failure, each whole: a pair is
      // written once its values have been read.
      if (to_standard_output && writer) writer->end_after_failure();
      throw ToolError(ucntools::with_hint(e.what(), in, a.given, a.grid, "--from"));
    }
  }
  if (output) output->commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  finalcon::hold_standard_streams();
  ucntools::prepare_interrupt_cleanup();
  const std::string help =
      kHelpIntroduction + ucntools::reading_help("--from", " of IN") + kHelpOptions;
  Arguments arguments;
  return ucntools::run_tool(
      {"ucnconvert", kUsage, help.c_str(), kOptions}, argc, argv,
      [&](const ucntools::CommandLine& line) { arguments = parse(line); },
      [&] { return convert(arguments); });
}
