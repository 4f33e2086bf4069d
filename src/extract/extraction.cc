#include "extract/extraction.h"

#include <algorithm>
#include <vector>

#include "extract/final_grid.h"
#include "extract/restart_contents.h"
#include "files/layer_records.h"
#include "format/widening.h"
#include "report/statements.h"
#include "scan/skip_ahead.h"

namespace finalcon {
namespace {

// Raises the failure of a read of the pair at `place` in the input.
void require_at(const Outcome& outcome, int statement, const PairPlace& place) {
  if (!outcome.ok()) raise_failure(failure_of(outcome, statement, place));
}

bool use_skip_ahead(ScanMode mode, const Unit& input, std::size_t layer_bytes) {
  return input.is_regular_file() && layer_bytes > 0 && mode != ScanMode::kSequential;
}

// The values a classic input's write-out widens at a time.
constexpr std::size_t kWidenedPieceValues = 8192;

}  // namespace

struct Extraction::State {
  State(Unit& in, Unit* out, Layout input_layout, const GridSize& size, ScanMode scan_mode,
        Layers whence)
      : input(in), output(out), layout(input_layout), grid(size), mode(scan_mode), layers(whence) {}

  Unit& input;
  Unit* const output;  // of write_out()
  const Layout layout;
  // The grid reserved; for Layers::kFromFile its layer count grows during the scan.
  GridSize grid;
  const ScanMode mode;
  const Layers layers;
  std::int64_t pairs = 0;
  std::int32_t largest_layer = 0;  // of the headers the scan read itself (not those walked)
  std::int32_t found_layers = 0;   // Layers::kFromFile: the largest index, once scanned
  Misfit misfit;
  bool skip_ahead = false;  // whether the scan under way is the skip-ahead scan
  std::uint64_t grid_values = 0;
  std::size_t layer_values = 0;
  FinalGrid final_grid;
  PairHeader last;  // the last header read
  // The double stream's header being read: the last header becomes it only when read whole.
  PairHeader reading;
  // Whether the final arrays are those the skip-ahead scan found (else the plain scan's).
  bool skipped_ahead = false;
  // Who the warnings say gives the restart file's saved result: its form as written.
  std::string_view given_by = kRestartHeadersGive;
  // Declared after the grid: its helpers, which write into the grid, end first.
  SkipAheadScan skip_ahead_scan;

  // The header of an initial-concentration record of shape m1, m2, m3.
  StreamHeader initial_header_of(std::int32_t m1, std::int32_t m2, std::int32_t m3) const {
    const StreamHeader from =
        is_classic(layout) ? stream_header_for(layer_header_of(last)) : stream_header_of(last);
    return initial_header(from, m1, m2, m3);
  }
  // Writes `count` values from `values` (of the input's width) as 64-bit values.
  void write_wide_values(Unit& out, const unsigned char* values, std::size_t count) const;
};

Extraction::Extraction(Unit& input, Unit& output, const GridSize& grid, ScanMode mode,
                       Layers layers)
    : state_(
          std::make_unique<State>(input, &output, layout_of(input.style()), grid, mode, layers)) {}

Extraction::Extraction(Unit& input, Layout layout, const GridSize& grid, ScanMode mode,
                       Layers layers)
    : state_(std::make_unique<State>(input, nullptr, layout, grid, mode, layers)) {}

Extraction::~Extraction() = default;

bool Extraction::reserve() {
  State& s = *state_;
  // A grid learning its layers starts with one at least, so that it has a slot to grow from.
  if (s.layers == Layers::kFromFile && s.grid.layer_count < 1) s.grid.layer_count = 1;
  const GridSize& g = s.grid;
  const std::size_t width = value_width(s.layout);
  s.layer_values = static_cast<std::size_t>(layer_value_count(g.column_count, g.row_count));
  const std::size_t layer_count = g.layer_count > 0 ? static_cast<std::size_t>(g.layer_count) : 0;
  if (!grid_value_count(g.column_count, g.row_count, g.layer_count, s.grid_values)) return false;
  // The grid's bytes are a signed 32-bit count in every layout.
  if (s.grid_values > static_cast<std::uint64_t>(INT32_MAX) / width) return false;
  return s.final_grid.reserve(s.grid_values == 0 ? 0 : s.layer_values,
                              s.grid_values == 0 ? 0 : layer_count, width);
}

ScanEnd Extraction::scan() {
  State& s = *state_;
  const std::size_t layer_bytes = s.layer_values * value_width(s.layout);
  const PairShape shape = {s.layout, s.grid.column_count, s.grid.row_count, s.grid.layer_count,
                           static_cast<std::int64_t>(layer_bytes)};
  s.skip_ahead = s.grid_values > 0 && use_skip_ahead(s.mode, s.input, layer_bytes) &&
                 s.skip_ahead_scan.begin(s.input, s.mode, shape, s.final_grid.slots());
  const ScanEnd end = scan_pairs(s.skip_ahead);
  s.found_layers = s.largest_layer;
  if (end != ScanEnd::kScanned || !s.skip_ahead) return end;
  bool file_changed = false;
  require(s.skip_ahead_scan.load_final_arrays(file_changed), statement::kReadLayerValues);
  s.skipped_ahead = !file_changed;
  if (!file_changed) {
    // The walk's pairs are in the skip-ahead scan's table only.
    const auto walked = static_cast<std::int32_t>(s.skip_ahead_scan.highest_found());
    s.found_layers = std::max(s.largest_layer, walked);
    return end;
  }
  // Another program changed the file between the scan and the final load: the arrays may be a
  // mixture of two versions of it. It is read again from its start, every values record through
  // the buffer into its slot, as the sequential scan reads it; nothing of the first scan is kept.
  s.input.rewind();
  s.last = PairHeader{};
  s.pairs = 0;
  s.largest_layer = 0;
  s.final_grid.clear();
  s.skip_ahead = false;
  const ScanEnd again = scan_pairs(false);
  s.found_layers = s.largest_layer;
  return again;
}

// Whether the last header read fits the grid. For Layers::kFromFile a header that fits but for
// its layer index beyond the grid's makes the grid grow first; `end` tells why a header does not.
bool Extraction::fits(ScanEnd& end) {
  State& s = *state_;
  if (fits_layout_grid(s.last, s.layout, s.grid)) return true;
  end = ScanEnd::kMisfit;
  const GridSize unbounded = {s.grid.column_count, s.grid.row_count, INT32_MAX};
  if (s.layers != Layers::kFromFile || !fits_layout_grid(s.last, s.layout, unbounded)) {
    return false;
  }
  if (grow_to(layer_of(s.last, s.layout))) return true;
  end = ScanEnd::kBeyondMemory;
  return false;
}

// A grid of at least `layer_index` layers: twice the layers it has, as long as the grid's limit
// allows, so that a file whose indexes keep rising moves the grid a few times only.
bool Extraction::grow_to(std::int64_t layer_index) {
  State& s = *state_;
  const std::int64_t most_values = INT32_MAX / static_cast<std::int64_t>(value_width(s.layout));
  const std::int64_t limit =
      s.layer_values == 0 ? INT32_MAX
                          : std::min<std::int64_t>(
                                INT32_MAX, most_values / static_cast<std::int64_t>(s.layer_values));
  if (layer_index > limit) return false;
  const std::int64_t doubled = std::min<std::int64_t>(limit, std::int64_t{s.grid.layer_count} * 2);
  auto layer_count = static_cast<std::int32_t>(std::max(layer_index, doubled));
  if (s.grid_values > 0) {
    if (s.skip_ahead) s.skip_ahead_scan.stop_early_loads();
    // Twice the layers may be more than memory holds where the index itself is not.
    if (!s.final_grid.grow(static_cast<std::size_t>(layer_count))) {
      layer_count = static_cast<std::int32_t>(layer_index);
      if (!s.final_grid.grow(static_cast<std::size_t>(layer_count))) return false;
    }
    if (s.skip_ahead && !s.skip_ahead_scan.set_layers(s.final_grid.slots(), layer_count)) {
      return false;
    }
    s.grid_values = s.layer_values * static_cast<std::uint64_t>(layer_count);
  }
  s.grid.layer_count = layer_count;
  return true;
}

// The scan proper, from the file's start (or the unit's read position) to the end of the pairs.
ScanEnd Extraction::scan_pairs(bool skip_ahead) {
  State& s = *state_;
  const std::size_t layer_bytes = s.layer_values * value_width(s.layout);
  // A classic header read is the last header read even where it fails part way (the fields it
  // completed are carried); a double stream's header only once it is whole.
  const bool classic = is_classic(s.layout);
  PairHeader& into = classic ? s.last : s.reading;
  for (bool first = true;; first = false) {
    // After a pair, the end of the file and a header record cut short (a file cut off while it
    // was written) end the scan. Any other failure to read a header is reported, so that an input
    // that cannot be read never gives a restart file; so is every failure of the first header
    // read, since an empty input, or one cut inside its first header, has nothing to restart from.
    const PairPlace at_header = {s.pairs + 1, false, s.input.read_offset()};
    RecordPlace header_place;
    const Outcome header = read_pair_header(s.input, s.layout, into, &header_place);
    if (!first &&
        (header.status == read_status::kEndOfFile || header.status == read_status::kEndOfRecord)) {
      break;
    }
    require_at(header, statement::kReadLayerHeader, at_header);
    if (!classic) s.last = s.reading;
    ScanEnd end = ScanEnd::kScanned;
    if (!fits(end)) {
      s.misfit = {at_header, classic ? layer_header_of(s.last) : LayerHeader{}, s.last};
      return end;
    }
    ++s.pairs;
    const std::int32_t layer_index = layer_of(s.last, s.layout);
    if (layer_index > s.largest_layer) s.largest_layer = layer_index;
    const PairPlace at_values = {s.pairs, true, s.input.read_offset()};
    const auto layer = static_cast<std::size_t>(layer_index);
    if (s.grid_values == 0) {
      require_at(read_values_bytes(s.input, nullptr, 0), statement::kReadLayerValues, at_values);
    } else if (skip_ahead) {
      require_at(s.skip_ahead_scan.pass_values(layer, s.last, header_place),
                 statement::kReadLayerValues, at_values);
      int statement = 0;
      std::int64_t walked = 0;
      Outcome outcome = s.skip_ahead_scan.walk_pairs_ahead(s.last, statement, walked);
      s.pairs += walked;
      require(outcome, statement);
    } else {
      require_at(read_values_bytes(s.input, s.final_grid.slot(layer), layer_bytes),
                 statement::kReadLayerValues, at_values);
      s.final_grid.note_header(layer, s.last, s.layout);
    }
  }
  return ScanEnd::kScanned;
}

std::int64_t Extraction::pairs_read() const { return state_->pairs; }

std::int32_t Extraction::layer_count() const {
  const State& s = *state_;
  return s.layers == Layers::kFromFile ? s.found_layers : s.grid.layer_count;
}

LayerHeader Extraction::last_header() const {
  const State& s = *state_;
  return is_classic(s.layout) ? layer_header_of(s.last) : LayerHeader{};
}

StreamHeader Extraction::last_stream_header() const { return state_->initial_header_of(0, 0, 0); }

const Misfit& Extraction::misfit() const { return state_->misfit; }

void Extraction::write_out() {
  State& s = *state_;
  FINALCON_INVARIANT(s.output != nullptr && is_classic(s.layout));
  for (std::int64_t k = 1; k <= layer_count(); ++k) {
    LayerHeader header = layer_header_of(s.last);
    header.layer_index = static_cast<std::int32_t>(k);
    require(write_layer_header(*s.output, header), statement::kWriteLayerHeader);
    const unsigned char* slot =
        s.grid_values == 0 ? nullptr : s.final_grid.slot(static_cast<std::size_t>(k));
    require(
        write_values_bytes(*s.output, slot, s.grid_values == 0 ? 0 : s.layer_values * kValueBytes),
        statement::kWriteLayerValues);
  }
}

void Extraction::State::write_wide_values(Unit& out, const unsigned char* values,
                                          std::size_t count) const {
  if (!is_classic(layout)) {
    require(write_values_bytes(out, values, count * kStreamValueBytes),
            statement::kWriteLayerValues);
    return;
  }
  std::vector<unsigned char> wide(kWidenedPieceValues * kStreamValueBytes);
  for (std::size_t done = 0; done < count;) {
    const std::size_t piece =
        count - done < kWidenedPieceValues ? count - done : kWidenedPieceValues;
    widen_values(values + done * kValueBytes, wide.data(), piece);
    require(write_values_bytes(out, wide.data(), piece * kStreamValueBytes),
            statement::kWriteLayerValues);
    done += piece;
  }
}

void Extraction::write_initial(Unit& output) {
  State& s = *state_;
  // The layers found: a grid that learnt its layers may hold more (its guess, or its growth).
  const std::uint64_t values =
      s.grid_values == 0 ? 0 : s.layer_values * static_cast<std::uint64_t>(layer_count());
  const auto cells = static_cast<std::int32_t>(values);
  require(write_stream_header(output, s.initial_header_of(cells, 1, 1)),
          statement::kWriteLayerHeader);
  if (values > 0) {
    s.write_wide_values(output, s.final_grid.slot(1), static_cast<std::size_t>(values));
  }
  s.given_by = kRestartHeaderGives;
}

void Extraction::write_initial_layer(Unit& output, std::int32_t layer) {
  State& s = *state_;
  FINALCON_INVARIANT(layer >= 1 && layer <= s.grid.layer_count);
  require(write_stream_header(output,
                              s.initial_header_of(s.grid.column_count, s.grid.row_count, layer)),
          statement::kWriteLayerHeader);
  if (s.grid_values > 0) {
    s.write_wide_values(output, s.final_grid.slot(static_cast<std::size_t>(layer)), s.layer_values);
  }
  s.given_by = kRestartFilesHeadersGive;
}

std::vector<std::string> Extraction::warnings() const {
  const State& s = *state_;
  // A grid without values has no table of the layers' fields: its restart file holds no array.
  if (s.grid_values == 0) return {};
  const SavedFields headers = saved_fields_of(s.last, s.layout);
  const FinalFieldsOf final_fields = [&s](std::size_t layer, SavedFields& fields) {
    if (!s.skipped_ahead) return s.final_grid.final_fields(layer, fields);
    PairHeader header;
    if (!s.skip_ahead_scan.final_header(layer, header)) return false;
    fields = saved_fields_of(header, s.layout);
    return true;
  };
  return warning_lines(
      restart_contents(headers, static_cast<std::size_t>(layer_count()), final_fields), headers,
      s.layout, s.given_by);
}

}  // namespace finalcon
