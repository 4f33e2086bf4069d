// tools/read, the tools' reading of a concentration file: the file itself, a named one or
// standard input (input_file.h), its records with their framing checked (record_reader.h) and its
// pairs with every check (this file). Nothing here knows what a tool does with a pair, nor how
// one is written.
//
// Reading the pairs of a concentration file of any layout (format/layout.h) with every check: the
// framing of both records (RecordReader), every header's grid against `grid` (the one the user
// gave, `grid_given`, or that of the first header) or, without one, against the first header's, and
// a header that the file ends after. A failure throws a ToolError naming the record and its offset.
// With `places` every pair's place is noted, for go_to(); the file must then be a regular file. The
// double stream has no length fields: its records are read as raw ones, and its grid is a header's
// m1 x m2.
//
// The pair check compares a header's columns and rows only: a pair of any layer index is read,
// as the listing and the copy take every pair. The program's fit rule (format/grid_size.h:
// fits_grid) asks the layer index too, in 1 to the entered layers: a header that does not fit
// ends its extraction as inconsistent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/layout.h"
#include "format/pair_geometry.h"
#include "format/stream_header.h"
#include "read/input_file.h"
#include "read/record_reader.h"

namespace ucntools {

// A pair's header as read, of the file's layout, with its place in the file and its number
// (counting from 1).
struct PairAt {
  finalcon::PairHeader header;
  finalcon::Layout layout = finalcon::Layout::kClassicFramed;
  FilePlace place;
  std::int64_t number = 0;

  // The header's payload: header_bytes(layout) bytes.
  std::span<const std::byte> payload() const {
    return std::as_bytes(std::span(header.bytes)).first(finalcon::header_bytes(layout));
  }
  // Its layer (the classic layer index, the double stream's m3) and the header of each layout.
  std::int32_t layer() const { return finalcon::layer_of(header, layout); }
  finalcon::LayerHeader classic() const { return finalcon::layer_header_of(header); }
  finalcon::StreamHeader stream() const { return finalcon::stream_header_of(header); }
};

class PairReader {
 public:
  PairReader(InputFile& file, finalcon::Layout layout, std::optional<finalcon::LayerGrid> grid,
             bool grid_given, bool places = false);

  // Reads the next pair; false at the end of the file between two pairs. Its values record is
  // read when `wanted` (given the pair's header) says so, and always without it; otherwise the
  // record is checked as far as its framing goes and passed over.
  bool next(const std::function<bool(const PairAt&)>& wanted = {});
  const PairAt& pair() const { return pair_; }
  // The values of the pair last read, when they were read (has_values()).
  std::span<const std::byte> values() const { return values_; }
  bool has_values() const { return has_values_; }
  std::int64_t pairs() const { return pair_.number; }
  std::uint64_t offset() const { return reader_.offset(); }
  // The file as messages name it.
  const std::string& name() const { return name_; }
  finalcon::Layout layout() const { return layout_; }
  // The grid of every pair: the one given, or the first header's once it is read.
  const std::optional<finalcon::LayerGrid>& grid() const { return grid_; }
  // The next pair read is the one that `at` describes, under its number.
  void go_to(const PairAt& at);

 private:
  void check_grid(const finalcon::LayerGrid& grid, const std::string& pair, std::uint64_t at);

  std::string name_;
  finalcon::Layout layout_;
  // The records as messages name them: "layer header" and "layer values" (classic), "header"
  // and "values" (double stream, whose pair may hold all layers).
  std::string header_name_, values_name_;
  std::optional<finalcon::LayerGrid> grid_;
  bool grid_given_;
  bool places_;
  RecordReader reader_;
  PairAt pair_;
  std::vector<std::byte> values_;
  bool has_values_ = false;
};

}  // namespace ucntools
