#include "extract/extraction.h"

#include <vector>

#include "extract/final_grid.h"
#include "extract/restart_contents.h"
#include "files/layer_records.h"
#include "format/widening.h"
#include "report/statements.h"
#include "scan/skip_ahead.h"

namespace finalcon {
namespace {

bool use_skip_ahead(ScanMode mode, const Unit& input, std::size_t layer_bytes) {
  return input.is_regular_file() && layer_bytes > 0 && mode != ScanMode::kSequential;
}

// The values a classic input's write-out widens at a time.
constexpr std::size_t kWidenedPieceValues = 8192;

}  // namespace

struct Extraction::State {
  State(Unit& in, Unit* out, Layout input_layout, const GridSize& size, ScanMode scan_mode)
      : input(in), output(out), layout(input_layout), grid(size), mode(scan_mode) {}

  Unit& input;
  Unit* const output;  // of write_out()
  const Layout layout;
  const GridSize grid;
  const ScanMode mode;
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

Extraction::Extraction(Unit& input, Unit& output, const GridSize& grid, ScanMode mode)
    : state_(std::make_unique<State>(input, &output, layout_of(input.style()), grid, mode)) {}

Extraction::Extraction(Unit& input, Layout layout, const GridSize& grid, ScanMode mode)
    : state_(std::make_unique<State>(input, nullptr, layout, grid, mode)) {}

Extraction::~Extraction() = default;

bool Extraction::reserve() {
  State& s = *state_;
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

bool Extraction::scan() {
  State& s = *state_;
  const std::size_t layer_bytes = s.layer_values * value_width(s.layout);
  const PairShape shape = {s.layout, s.grid.column_count, s.grid.row_count, s.grid.layer_count,
                           static_cast<std::int64_t>(layer_bytes)};
  const bool skip_ahead = s.grid_values > 0 && use_skip_ahead(s.mode, s.input, layer_bytes) &&
                          s.skip_ahead_scan.begin(s.input, s.mode, shape, s.final_grid.slots());
  if (!scan_pairs(skip_ahead)) return false;
  if (!skip_ahead) return true;
  bool file_changed = false;
  require(s.skip_ahead_scan.load_final_arrays(file_changed), statement::kReadLayerValues);
  s.skipped_ahead = !file_changed;
  if (!file_changed) return true;
  // Another program changed the file between the scan and the final load: the arrays may be a
  // mixture of two versions of it. It is read again from its start, every values record through
  // the buffer into its slot, as the sequential scan reads it; nothing of the first scan is kept.
  s.input.rewind();
  s.last = PairHeader{};
  s.final_grid.clear();
  return scan_pairs(false);
}

// The scan proper, from the file's start (or the unit's read position) to the end of the pairs.
bool Extraction::scan_pairs(bool skip_ahead) {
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
    RecordPlace header_place;
    const Outcome header = read_pair_header(s.input, s.layout, into, &header_place);
    if (!first &&
        (header.status == read_status::kEndOfFile || header.status == read_status::kEndOfRecord)) {
      break;
    }
    require(header, statement::kReadLayerHeader);
    if (!classic) s.last = s.reading;
    if (!fits_layout_grid(s.last, s.layout, s.grid)) return false;
    const auto layer = static_cast<std::size_t>(layer_of(s.last, s.layout));
    if (s.grid_values == 0) {
      require(read_values_bytes(s.input, nullptr, 0), statement::kReadLayerValues);
    } else if (skip_ahead) {
      require(s.skip_ahead_scan.pass_values(layer, s.last, header_place),
              statement::kReadLayerValues);
      int statement = 0;
      Outcome walked = s.skip_ahead_scan.walk_pairs_ahead(s.last, statement);
      require(walked, statement);
    } else {
      require(read_values_bytes(s.input, s.final_grid.slot(layer), layer_bytes),
              statement::kReadLayerValues);
      s.final_grid.note_header(layer, s.last, s.layout);
    }
  }
  return true;
}

void Extraction::write_out() {
  State& s = *state_;
  FINALCON_INVARIANT(s.output != nullptr && is_classic(s.layout));
  for (std::int64_t k = 1; k <= s.grid.layer_count; ++k) {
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
  const auto cells = static_cast<std::int32_t>(s.grid_values);
  require(write_stream_header(output, s.initial_header_of(cells, 1, 1)),
          statement::kWriteLayerHeader);
  if (s.grid_values > 0) {
    s.write_wide_values(output, s.final_grid.slot(1), static_cast<std::size_t>(s.grid_values));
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
      restart_contents(headers, static_cast<std::size_t>(s.grid.layer_count), final_fields),
      headers, s.layout, s.given_by);
}

}  // namespace finalcon
