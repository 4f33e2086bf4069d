#include "extract/extraction.h"

#include "extract/final_grid.h"
#include "extract/restart_contents.h"
#include "files/layer_records.h"
#include "report/statements.h"
#include "scan/skip_ahead.h"

namespace finalcon {
namespace {

bool use_skip_ahead(ScanMode mode, const Unit& input, std::size_t layer_bytes) {
  return input.is_regular_file() && layer_bytes > 0 && mode != ScanMode::kSequential;
}

}  // namespace

struct Extraction::State {
  State(Unit& in, Unit& out, const GridSize& size, ScanMode scan_mode)
      : input(in), output(out), grid(size), mode(scan_mode) {}

  Unit& input;
  Unit& output;
  const GridSize grid;
  const ScanMode mode;
  std::uint64_t grid_values = 0;
  std::size_t layer_values = 0;
  FinalGrid final_grid;
  LayerHeader last;  // the last header read
  // Whether the final arrays are those the skip-ahead scan found (else the plain scan's).
  bool skipped_ahead = false;
  // Declared after the grid: its helpers, which write into the grid, end first.
  SkipAheadScan skip_ahead_scan;
};

Extraction::Extraction(Unit& input, Unit& output, const GridSize& grid, ScanMode mode)
    : state_(std::make_unique<State>(input, output, grid, mode)) {}

Extraction::~Extraction() = default;

bool Extraction::reserve() {
  State& s = *state_;
  const GridSize& g = s.grid;
  s.layer_values = static_cast<std::size_t>(layer_value_count(g.column_count, g.row_count));
  const std::size_t layer_count = g.layer_count > 0 ? static_cast<std::size_t>(g.layer_count) : 0;
  if (!grid_value_count(g.column_count, g.row_count, g.layer_count, s.grid_values)) return false;
  return s.final_grid.reserve(s.grid_values == 0 ? 0 : s.layer_values,
                              s.grid_values == 0 ? 0 : layer_count);
}

bool Extraction::scan() {
  State& s = *state_;
  const std::size_t layer_bytes = s.layer_values * kValueBytes;
  const PairShape shape = {s.input.style(), s.grid.column_count, s.grid.row_count,
                           s.grid.layer_count, static_cast<std::int64_t>(layer_bytes)};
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
  s.last = LayerHeader{};
  s.final_grid.clear();
  return scan_pairs(false);
}

// The scan proper, from the file's start (or the unit's read position) to the end of the pairs.
bool Extraction::scan_pairs(bool skip_ahead) {
  State& s = *state_;
  for (bool first = true;; first = false) {
    // After a pair, the end of the file and a header record cut short (a file cut off while it
    // was written) end the scan. Any other failure to read a header is reported, so that an input
    // that cannot be read never gives a restart file; so is every failure of the first header
    // read, since an empty input, or one cut inside its first header, has nothing to restart from.
    RecordPlace header_place;
    const Outcome header = read_layer_header(s.input, s.last, &header_place);
    if (!first &&
        (header.status == read_status::kEndOfFile || header.status == read_status::kEndOfRecord)) {
      break;
    }
    require(header, statement::kReadLayerHeader);
    if (!fits_grid(s.last, s.grid)) return false;
    const auto layer = static_cast<std::size_t>(s.last.layer_index);
    if (s.grid_values == 0) {
      require(read_layer_values(s.input, nullptr, 0), statement::kReadLayerValues);
    } else if (skip_ahead) {
      require(s.skip_ahead_scan.pass_values(layer, s.last, header_place),
              statement::kReadLayerValues);
      int statement = 0;
      Outcome walked = s.skip_ahead_scan.walk_pairs_ahead(s.last, statement);
      require(walked, statement);
    } else {
      require(read_layer_values(s.input, s.final_grid.slot(layer), s.layer_values),
              statement::kReadLayerValues);
      s.final_grid.note_header(layer, s.last);
    }
  }
  return true;
}

void Extraction::write_out() {
  State& s = *state_;
  for (std::int64_t k = 1; k <= s.grid.layer_count; ++k) {
    LayerHeader header = s.last;
    header.layer_index = static_cast<std::int32_t>(k);
    require(write_layer_header(s.output, header), statement::kWriteLayerHeader);
    const ConcentrationValue* slot =
        s.grid_values == 0 ? nullptr : s.final_grid.slot(static_cast<std::size_t>(k));
    require(write_layer_values(s.output, slot, s.grid_values == 0 ? 0 : s.layer_values),
            statement::kWriteLayerValues);
  }
}

}  // namespace finalcon

namespace finalcon {

std::vector<std::string> Extraction::warnings() const {
  const State& s = *state_;
  // A grid without values has no table of the layers' fields: its restart file holds no array.
  if (s.grid_values == 0) return {};
  const SavedFields headers = saved_fields_of(s.last);
  const FinalFieldsOf final_fields = [&s](std::size_t layer, SavedFields& fields) {
    if (!s.skipped_ahead) return s.final_grid.final_fields(layer, fields);
    LayerHeader header;
    if (!s.skip_ahead_scan.final_header(layer, header)) return false;
    fields = saved_fields_of(header);
    return true;
  };
  return warning_lines(
      restart_contents(headers, static_cast<std::size_t>(s.grid.layer_count), final_fields),
      headers);
}

}  // namespace finalcon
