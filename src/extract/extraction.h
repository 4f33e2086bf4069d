// The final-grid extraction: the program's work proper, in three steps that run once each and in
// this order.
//
// The input is of one layout (format/layout.h): the classic file of the input unit's style, or
// the double stream, which the input unit reads in the raw style. The restart file is either the
// classic one (write_out(), a classic input only: the pairs of the input's style) or the double
// stream's initial-concentration form (write_initial(), write_initial_layer(): from an input of
// either layout, a classic one's values widened exactly, format/widening.h).
//
// reserve() reserves the final grid. scan() reads the input unit pair by pair, letting each
// layer's values overwrite that layer's slot, until a header read meets the end of the file or a
// header record cut short; it stops at a header that does not fit the entered grid size, and any
// other failure to read a header raises its report, as does every failure of the first header
// read (an input without one complete header holds nothing to restart from). write_out() writes one
// header and one values record for every layer 1..layer_count to the output unit, every header
// carrying the first seven fields of the last header read. warnings() then tells, in the lines of
// extract/restart_contents.h, the layers whose arrays came with a header of other fields and the
// layers the input never holds. A failure on a file raises its report; the caller prints the
// messages of the two early ends. The grid is released with the object.
//
// On a regular input file with layers of at least one value, the scan reads every header but
// passes over each values record after checking it as a read would, remembering where it
// lies; once the scan has ended, only the last values record of each layer is read, straight into
// its slot. Where the input hands out a reader for other threads and processors are spare, helper
// threads read the headers' bytes ahead of the scan and load the predicted final arrays while it
// runs; the scan checks every prediction. The final load then confirms that the file still holds
// each final pair as the scan saw it; where another program changed the file in between, the file
// is scanned again from its start the plain way. Output and outcomes are those of the plain
// sequential scan.
//
// The layer count is the grid's, or, for Layers::kFromFile, the largest layer index of the file:
// the grid is then reserved for the layer count given as a first guess (which the caller takes
// from the file's first saved time), and a header that fits it but for a larger layer index makes
// the grid grow (to twice its layers, or to that index) where the plain scan would stop; the scan
// goes on where it was. After the scan the layer count is the largest index found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/unit.h"
#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/layout.h"
#include "report/failure.h"
#include "scan/scan_mode.h"

namespace finalcon {

// Whence the layer count: the grid's (the dialogue's answer, --layers), or the file's largest
// layer index.
enum class Layers { kGiven, kFromFile };

// How a scan ended: every pair read; at a header that does not fit the grid; at a header whose
// layer index a grid of that many layers could not hold (kFromFile), which is the memory shortage.
enum class ScanEnd { kScanned, kMisfit, kBeyondMemory };

// The header at which a scan stopped, and where it lies: a classic input's as its fields, and in
// every layout as read.
struct Misfit {
  PairPlace place;
  LayerHeader header;
  PairHeader read;
};

class Extraction {
 public:
  // A classic input of the unit's style, written by write_out() to `output`.
  Extraction(Unit& input, Unit& output, const GridSize& grid, ScanMode mode = ScanMode::kAuto,
             Layers layers = Layers::kGiven);
  // An input of `layout`, written by write_initial() or write_initial_layer().
  Extraction(Unit& input, Layout layout, const GridSize& grid, ScanMode mode = ScanMode::kAuto,
             Layers layers = Layers::kGiven);
  ~Extraction();
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  // False when the grid's storage cannot be obtained (or its size is beyond the limit).
  bool reserve();

  // Stops at a header that does not fit the grid size (or, kFromFile, that no grid of its layer
  // index can be had for); nothing after it is read. A failure of a read raises its report with
  // the place of the record in the input.
  ScanEnd scan();

  void write_out();

  // After scan(): the pairs read (those of the final scan when the file was read again), the
  // layer count (the largest index for kFromFile), the last header read (a classic input's), and
  // the header at which the scan stopped.
  std::int64_t pairs_read() const;
  std::int32_t layer_count() const;
  LayerHeader last_header() const;
  // The last header read in the double stream's terms (a classic one as format/widening.h gives
  // it), of shape 0, 0, 0: the saved result an initial-concentration file says it holds.
  StreamHeader last_stream_header() const;
  const Misfit& misfit() const;

  // The initial-concentration record of all N cells (layers in order) to `output`, opened in the
  // raw style: the header of the last header read (a classic one in the double stream's terms)
  // with m1 = N, m2 = m3 = 1, then the N values; 52 + 8 N bytes.
  void write_initial(Unit& output);
  // The initial-concentration file of layer `layer` (1..layer count) to `output`: m1, m2, m3 =
  // columns, rows, layer, then the layer's values; 52 + 8 x (cells of a layer) bytes.
  void write_initial_layer(Unit& output, std::int32_t layer);

  // After a write-out: a warning line for the layers of each other saved result and one for the
  // layers written as zeros; none when every layer holds the array the headers say.
  std::vector<std::string> warnings() const;

 private:
  struct State;
  ScanEnd scan_pairs(bool skip_ahead);
  bool fits(ScanEnd& end);
  bool grow_to(std::int64_t layer_index);

  std::unique_ptr<State> state_;
};

}  // namespace finalcon
