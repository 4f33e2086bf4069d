// ucnconvert: copies the pairs of records of a concentration file into a new file of the other
// record style (or the same), bit for bit, all of them or those of chosen saved times: for readers
// that know only one style, and for restarting a run from a saved time other than the last.
//
// The input is read with every check ucndump makes. The output is written as a temporary file
// beside OUT and renamed over OUT only when the whole file was written, so a failure leaves OUT as
// it was. Memory stays at one layer's values and the buffers, whatever the file's size; --last
// adds one place in the file per layer.

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/standard_streams.h"
#include "ucn_records.h"

namespace {

namespace fs = std::filesystem;
using ucntools::LayerHeader;
using ucntools::PairAt;
using ucntools::PairReader;
using ucntools::Style;
using ucntools::ToolError;

constexpr char kUsage[] =
    "Usage: ucnconvert [--from 1|2] [--to 1|2] [--time T]... [--step KSTP,KPER]... [--last]\n"
    "                  IN OUT NCOL NROW\n";

constexpr char kHelp[] =
    "Copies the pairs of records (a layer header, then its layer values) of the concentration\n"
    "file IN of a grid of NCOL columns and NROW rows into a new file OUT in the other record\n"
    "style, or in the style given by --to. Header fields, label bytes and values are copied\n"
    "bit for bit.\n"
    "\n"
    "Options:\n"
    "  --from 1|2        record style of IN: 1 record-framed, every record between two 4-byte\n"
    "                    length fields (default); 2 raw, records back to back\n"
    "  --to 1|2          record style of OUT (default: the other style)\n"
    "  --time T          keep the pairs whose time (header_real) is T as a 32-bit real; T is a\n"
    "                    decimal number in any form (10, 10.0, 1e1); 0 and -0 are one time\n"
    "  --step KSTP,KPER  keep the pairs whose first two header integers are KSTP and KPER\n"
    "  --last            keep the last pair of each layer, in ascending layer order, as a\n"
    "                    restart file holds them (IN is then read twice: a regular file)\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "--time and --step may be given more than once. The selections add up: a pair is kept\n"
    "when any of them keeps it. The pairs kept by --time and --step come first, in the order\n"
    "of IN; with --last the last pair of each layer follows, in ascending layer order, so each\n"
    "layer's pairs keep their order. Without a selection every pair is copied in the order of\n"
    "IN; a selection that keeps no pair is a failure.\n"
    "\n"
    "IN is malformed, and nothing is written, when a record is truncated, a record-framed\n"
    "record's two length fields disagree or its length is not that of a layer header\n"
    "(44 bytes) or of the layer values (4 x NCOL x NROW bytes), a header's column or row count\n"
    "differs from NCOL or NROW, or the file ends after a layer header; the message names the\n"
    "record and its offset. OUT is written as a temporary file beside it and renamed over it\n"
    "only when all went well: after a failure OUT is as it was.\n"
    "\n"
    "Exit status: 0 OUT written, 1 IN is malformed or cannot be read, the selection keeps no\n"
    "pair, or OUT cannot be written, 2 wrong arguments.\n";

struct Arguments {
  Style from = Style::kRecordFramed;
  std::optional<Style> to;
  std::vector<float> times;
  std::vector<std::pair<std::int32_t, std::int32_t>> steps;
  bool last = false;
  std::string in, out;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
};

// A time as a 32-bit real: a finite decimal number, rounded to the nearest real.
float parse_time(std::string_view text) {
  const std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
  float time = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time,
                                            std::chars_format::general);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
      !std::isfinite(time)) {
    throw ToolError("--time must be a decimal number within the range of a 32-bit real, not '" +
                    std::string(text) + "'");
  }
  return time;
}

std::pair<std::int32_t, std::int32_t> parse_step(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    throw ToolError("--step must be KSTP,KPER (two integers and a comma), not '" +
                    std::string(text) + "'");
  }
  auto integer = [](std::string_view part, const char* what) {
    return static_cast<std::int32_t>(ucntools::parse_integer(part, what, INT32_MIN, INT32_MAX));
  };
  return {integer(text.substr(0, comma), "KSTP"), integer(text.substr(comma + 1), "KPER")};
}

Arguments parse(int argc, char** argv) {
  Arguments a;
  const std::vector<std::string> operands =
      ucntools::parse_command_line(argc, argv, 4, [&](const std::string& arg, const auto& value) {
        if (arg == "--from") {
          a.from = ucntools::parse_style(value(), "--from");
        } else if (arg == "--to") {
          a.to = ucntools::parse_style(value(), "--to");
        } else if (arg == "--time") {
          a.times.push_back(parse_time(value()));
        } else if (arg == "--step") {
          a.steps.push_back(parse_step(value()));
        } else if (arg == "--last") {
          a.last = true;
        } else {
          return false;
        }
        return true;
      });
  a.in = operands[0];
  a.out = operands[1];
  ucntools::parse_grid(operands[2], operands[3], a.columns, a.rows);
  if (!a.to) a.to = a.from == Style::kRecordFramed ? Style::kRaw : Style::kRecordFramed;
  return a;
}

// Whether --time or --step keeps a pair. Times compare as numbers, so 0 and -0 are one time and
// no time is a NaN; two different reals never compare equal, so an equal time is the same bits.
bool kept_by_time_or_step(const Arguments& a, const LayerHeader& h) {
  return std::ranges::any_of(a.times, [&](float t) { return h.header_real == t; }) ||
         std::ranges::any_of(a.steps, [&](const auto& step) {
           return h.header_int1 == step.first && h.header_int2 == step.second;
         });
}

// OUT as a new file: written under a temporary name in OUT's directory (the directory of the file
// a symbolic link OUT names) and renamed over OUT by commit(). Until then OUT is untouched; the
// temporary file is removed when the object goes without a commit.
class ReplacedFile {
 public:
  explicit ReplacedFile(const std::string& out) : out_(out) {
    std::error_code error;
    const fs::file_status status = fs::status(out, error);
    if (error && status.type() != fs::file_type::not_found) {
      throw ToolError(out + ": " + error.message());
    }
    if (!fs::exists(status)) {
      target_ = out;
      return;
    }
    if (!fs::is_regular_file(status)) throw ToolError(out + ": not a regular file");
    target_ = fs::canonical(out, error);
    if (error) throw ToolError(out + ": " + error.message());
    permissions_ = status.permissions();
  }
  ~ReplacedFile() {
    if (temp_.empty() || committed_) return;
    std::error_code error;
    if (!fs::remove(temp_, error) && error) {
      std::fprintf(stderr, "ucnconvert: %s: cannot remove the temporary file: %s\n", temp_.c_str(),
                   error.message().c_str());
    }
  }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // Creates the temporary file, under a name no other file has.
  std::FILE* create() {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, ".ucnconvert-%06X",
                    static_cast<unsigned>(random() & 0xFFFFFFu));
      fs::path name = target_;
      name += suffix;
      std::FILE* file = std::fopen(name.string().c_str(), "wbx");
      if (file != nullptr) {
        temp_ = name.string();
        return file;
      }
      if (errno != EEXIST) {
        throw ToolError(out_ + ": cannot create the temporary file " + name.string() + ": " +
                        std::strerror(errno));
      }
    }
    throw ToolError(out_ + ": cannot find a free name for the temporary file");
  }
  const std::string& temp() const { return temp_; }

  // Gives the temporary file the permissions of the OUT it replaces and renames it over OUT.
  void commit() {
    std::error_code error;
    if (permissions_) fs::permissions(temp_, *permissions_, error);
    if (error) throw ToolError(temp_ + ": cannot set its permissions: " + error.message());
    fs::rename(temp_, target_, error);
    if (error) throw ToolError(out_ + ": cannot replace it by " + temp_ + ": " + error.message());
    committed_ = true;
  }

 private:
  std::string out_;
  fs::path target_;
  std::optional<fs::perms> permissions_;
  std::string temp_;
  bool committed_ = false;
};

// IN found to differ in its second reading from its first.
ToolError changed(const Arguments& a, const PairAt& at) {
  return ToolError(a.in + ": changed while it was read: the layer header of pair " +
                   std::to_string(at.number) + " at offset " + std::to_string(at.place.offset) +
                   " is not the one read before");
}

// Copies the pairs that the selection keeps; returns how many.
std::int64_t copy_pairs(const Arguments& a, PairReader& reader, ucntools::RecordWriter& writer) {
  std::int64_t copied = 0;
  auto copy = [&] {
    writer.write({reader.pair().bytes});
    writer.write({reader.values()});
    ++copied;
  };
  const bool by_time_or_step = !a.times.empty() || !a.steps.empty();
  if (!a.last) {
    while (reader.next(
        [&](const PairAt& p) { return !by_time_or_step || kept_by_time_or_step(a, p.header); })) {
      if (reader.has_values()) copy();
    }
    return copied;
  }

  // First pass: the last pair of each layer, its values passed over.
  std::map<std::int32_t, PairAt> last_of_layer;
  std::optional<PairAt> first;
  while (reader.next([](const PairAt&) { return false; })) {
    if (!first) first = reader.pair();
    last_of_layer[reader.pair().header.layer_index] = reader.pair();
  }
  if (by_time_or_step && first) {
    // Second pass: what --time and --step keep, but for the last pairs, which follow.
    reader.go_to(*first);
    while (reader.next([&](const PairAt& p) {
      const auto last = last_of_layer.find(p.header.layer_index);
      if (last == last_of_layer.end()) throw changed(a, p);
      return kept_by_time_or_step(a, p.header) && last->second.number != p.number;
    })) {
      if (reader.has_values()) copy();
    }
  }
  for (const auto& [layer, at] : last_of_layer) {
    reader.go_to(at);
    if (!reader.next() || reader.pair().bytes != at.bytes) throw changed(a, at);
    copy();
  }
  return copied;
}

void convert(const Arguments& a) {
  ReplacedFile output(a.out);
  {
    std::error_code error;
    if (a.last && !fs::is_regular_file(a.in, error)) {
      // Reports a missing file as ucndump does; anything else cannot be read twice.
      PairReader probe(a.in, a.from, a.columns, a.rows);
      throw ToolError(a.in + ": not a regular file: --last reads IN twice");
    }
    PairReader reader(a.in, a.from, a.columns, a.rows, a.last);
    ucntools::RecordWriter writer(output.create(), a.out, *a.to);
    const std::int64_t copied = copy_pairs(a, reader, writer);
    const bool selective = a.last || !a.times.empty() || !a.steps.empty();
    if (selective && copied == 0) {
      throw ToolError(a.in + ": the selection keeps none of its " + std::to_string(reader.pairs()) +
                      " pairs");
    }
    writer.finish();
  }
  output.commit();
}

}  // namespace

int main(int argc, char** argv) {
  finalcon::hold_standard_streams();
#ifdef SIGXFSZ
  // A write past a file-size limit must fail and be reported (and the temporary file removed),
  // not end the tool.
  signal(SIGXFSZ, SIG_IGN);
#endif
  return ucntools::run_tool("ucnconvert", kUsage, kHelp, argc, argv, parse, convert);
}
