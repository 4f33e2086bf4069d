/*
 * Turns the words after the program's name into one CommandArguments and holds the texts shown for
 * help and after a fault. The syntax is checked first, by parse_command_line against the option
 * table; the values are then converted one option at a time, and the two operands come last. The
 * first fault met in that order leaves as an ArgumentError, so a line with two faults reports one.
 * A style, layout, grid or layer count that was not given stays an empty optional, which the run
 * takes as something to learn from IN.
 */
#include "app/command_arguments.h"

#include "app/command_line.h"
#include "app/format_values.h"
#include "report/messages.h"

namespace finalcon {
namespace {

// The long name is also the key under which parse_command_line stores values, so the lookups below
// use it: given("--quiet") is true for -q as well. A new option needs its entry here, or the
// parser refuses it as unknown, and a lookup in parse_command_arguments, or it is accepted without
// effect.
constexpr OptionSpec kOptions[] = {
    {"--style", true},        {"--grid", true},        {"--layers", true},
    {"--layout", true},       {"--for", true},         {"--layered", false},
    {"--quiet", false, "-q"}, {"--help", false, "-h"}, {"--version", false}};

LayerGrid grid_value(const std::string& value) {
  const std::size_t comma = value.find(',');
  // Exactly one comma passes: "20" and "20,30,1" are refused here. An empty half, as in "20,", is
  // left to parse_grid.
  if (comma == std::string::npos || value.find(',', comma + 1) != std::string::npos) {
    throw ArgumentError("--grid must be NCOL,NROW (two integers and a comma), not '" + value + "'");
  }
  // For "20,30" the comma is at 2 and the halves are "20" and "30". They are views into value,
  // which outlives the call.
  return parse_grid(std::string_view(value).substr(0, comma),
                    std::string_view(value).substr(comma + 1));
}

// The operand is returned unchanged; whether the file exists is found out when the run opens it.
// The `what` text names the operand in the message.
std::string file_operand(const std::string& operand, const char* what) {
  if (operand.empty()) throw ArgumentError(std::string(what) + " must not be empty");
  // The comparison is with the whole word, so "./-" passes as an ordinary path.
  if (operand == "-") {
    throw ArgumentError(std::string(what) +
                        " '-': the command line reads and writes named files only (IN is read "
                        "twice, OUT is put in its place whole); name the file, ./- for one "
                        "named '-'");
  }
  return operand;
}

}  // namespace

// Lines end in a plain '\n' here and in the help; run_command_line turns each into the platform's
// line end when it writes them.
const std::string_view kCommandUsage =
    "Usage: finalcon [--layout classic] [--style 1|2] [--grid NCOL,NROW] [--layers N] [--quiet]\n"
    "                IN OUT\n"
    "       finalcon [--layout double] [--for mf6] [--layered] [--grid NCOL,NROW] [--layers N]\n"
    "                [--quiet] IN OUT\n"
    "       finalcon            (no arguments: the four questions on the console)\n";

// Printed after the usage lines and an empty line, so it does not repeat them. It restates rules
// that code enforces elsewhere, such as the option names, the layer limit and the exit statuses,
// and has to change along with them.
const std::string_view kCommandHelp =
    "Writes the restart file OUT from the concentration file IN: for every layer the last\n"
    "array that IN holds, each header with the fields of the last header of IN. The same\n"
    "extraction as the questions on the console, without them: nothing is read from\n"
    "standard input.\n"
    "\n"
    "Without --layout and --style the layout is told from IN: record-framed when it starts\n"
    "with a length field of 44 and the 4 bytes at offset 48 hold 44 too; a double-precision\n"
    "stream as below; raw when it is neither, its first header's column and row counts are\n"
    "positive and a whole pair fits in the file. Without --grid the grid is the first\n"
    "header's; without --layers the layer count is the largest layer index in IN. IN must\n"
    "then be a regular file. A pipe or a FIFO is read as it comes with --style 2, --grid\n"
    "and --layers, or a double-precision one with --layout double, --grid and --layers.\n"
    "\n"
    "A double-precision stream IN (52-byte headers, 64-bit values, no length fields; told\n"
    "when its first headers give a positive M1, M2, an M3 of 1 or more and a printable\n"
    "text) gives the initial concentrations that its model reads: one record of the last\n"
    "array of every layer (52 + 8 x N bytes, M1 = N, M2 = M3 = 1). Its grid is the first\n"
    "header's M1, M2 (structured NCOL,NROW; vertex NCPL,1; unstructured NODES,1), its\n"
    "layer count the largest M3. --for mf6 writes the same form from a classic IN, each\n"
    "value widened exactly. After writing, the GRIDDATA block that reads OUT follows the\n"
    "line on standard output.\n"
    "\n"
    "Options:\n"
    "  --layout classic|double\n"
    "                    the layout of IN: classic, a single-precision file of either style\n"
    "                    (told from IN, or --style); double, a double-precision stream,\n"
    "                    which takes no --style. A regular IN of another layout is refused\n"
    "  --style 1|2       record style of IN and OUT: 1 record-framed, every record between\n"
    "                    two 4-byte length fields; 2 raw, records back to back\n"
    "  --grid NCOL,NROW  the columns and rows of every layer\n"
    "  --layers N        the layers of OUT: a layer that IN does not hold is written with\n"
    "                    zero values (and reported); a layer index beyond N is refused\n"
    "  --for mf6         write the double-precision initial-concentration form (the default\n"
    "                    for a double-precision IN)\n"
    "  --layered         that form as one file per layer, named from OUT with .L1, .L2 ...\n"
    "                    before its extension (restart.bin: restart.L1.bin); all are written\n"
    "                    before any is put in its place\n"
    "  -q, --quiet       no line on standard output after OUT was written\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "An option's value may follow it as the next argument or after '=' (--style=2); '--'\n"
    "ends the options, so that IN and OUT may begin with '-'. IN and OUT are paths as they\n"
    "stand, of any length; '-' is no stream here. OUT is written as a temporary file beside\n"
    "it and put in its place at the end of a run that nothing failed in.\n"
    "\n"
    "After OUT was written one line on standard output says what it holds. Every failure\n"
    "is one line on standard error, after 'finalcon: ' and the file's name.\n"
    "\n"
    "Exit status: 0 OUT written; 4 OUT written, but some of its layers hold arrays of an\n"
    "earlier saved time or zero values (the warnings say which); 8 IN does not fit the\n"
    "layout, style, grid or layers (its layout cannot be told, a header of other counts, a\n"
    "record shorter than a layer), or IN or OUT is a directory or, record-framed, no regular\n"
    "file; 12 IN ends inside a pair, IN or OUT cannot be opened, read or written (a missing\n"
    "IN, permission denied, a full disk), or the grid cannot be held in memory; 2 wrong\n"
    "arguments. After any status but 0 and 4, OUT is as it was.\n";

// Carries no line end; run_command_line adds it.
std::string version_line() { return std::string("finalcon ") + FINALCON_VERSION; }

CommandArguments parse_command_arguments(const std::vector<std::string>& arguments) {
  const CommandLine line = parse_command_line(arguments, kOptions);
  CommandArguments a;
  a.help = line.given("--help");
  a.version = line.given("--version");
  // Leaves before any value or operand is looked at, so --help and --version work without IN and
  // OUT, and "--version --style 9" still shows the version. An unknown option beside --version has
  // already thrown in parse_command_line.
  if (a.help || a.version) return a;
  a.quiet = line.given("--quiet");
  // With last(), a repeated option counts once: "--style 9 --style 2" gives 2, and the 9 is not
  // checked.
  if (const auto style = line.last("--style")) a.style = parse_style(*style, "--style");
  if (const auto layout = line.last("--layout")) a.layout = parse_layout(*layout, "--layout");
  // Tested once both values are parsed, so the order of the two options on the line makes no
  // difference. An empty layout compares unequal to kDouble.
  if (a.layout == LayoutName::kDouble && a.style) {
    throw ArgumentError(std::string(command_text::kStyleWithDoubleLayout));
  }
  if (const auto grid = line.last("--grid")) a.grid = grid_value(*grid);
  if (const auto target = line.last("--for")) {
    if (*target != "mf6") {
      throw ArgumentError("--for must be mf6 (the double-precision initial concentrations), not '" +
                          *target + "'");
    }
    a.for_double = true;
  }
  // Accepted here without --for mf6, because a double-precision IN leads to the same form. Whether
  // it applies is known once the layout is, so CommandRun::extract makes that decision.
  a.layered = line.given("--layered");
  if (const auto layers = line.last("--layers")) {
    // The bounds make the narrowing cast exact: 2147483647 passes, while 0 and 2147483648 are
    // refused before it.
    a.layers = static_cast<std::int32_t>(parse_integer(*layers, "--layers", 1, INT32_MAX));
  }
  const std::vector<std::string>& operands = line.operands();
  // Counted after the option values, so a bad value is reported ahead of a missing operand.
  if (operands.size() != 2) {
    throw ArgumentError("expected IN OUT, got " + std::to_string(operands.size()) +
                        (operands.size() == 1 ? " operand" : " operands"));
  }
  a.input = file_operand(operands[0], "IN");
  a.output = file_operand(operands[1], "OUT");
  return a;
}

}  // namespace finalcon
