#include "read/pair_reader.h"

#include <array>

#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/pair_geometry.h"
#include "tool_error.h"

namespace ucntools {

using finalcon::grid_of;
using finalcon::header_from;
using finalcon::is_layer_grid;
using finalcon::kLayerHeaderBytes;
using finalcon::LayerGrid;
using finalcon::LayerHeader;
using finalcon::Style;
using finalcon::values_bytes;

PairReader::PairReader(InputFile& file, Style style, std::optional<LayerGrid> grid, bool grid_given,
                       bool places)
    : name_(file.name()),
      grid_(grid),
      grid_given_(grid_given),
      places_(places),
      reader_(file, style) {}

void PairReader::check_grid(const LayerHeader& h, const std::string& pair, std::uint64_t at) {
  const LayerGrid grid = grid_of(h);
  const std::string where = name_ + ": layer header" + pair + " at offset " + std::to_string(at);
  const std::string counts =
      std::to_string(grid.columns) + " columns x " + std::to_string(grid.rows) + " rows";
  if (!grid_) {
    if (!is_layer_grid(grid)) {
      throw ToolError(where + ": its grid is " + counts + ", which no layer values record holds");
    }
    grid_ = grid;
  } else if (grid != *grid_) {
    throw ToolError(where + ": its grid is " + counts + ", not the " +
                    std::to_string(grid_->columns) + " x " + std::to_string(grid_->rows) +
                    (grid_given_ ? " given" : " of pair 1"));
  }
}

bool PairReader::next(const std::function<bool(const PairAt&)>& wanted) {
  const std::string pair = " of pair " + std::to_string(pair_.number + 1);
  const FilePlace at = places_ ? reader_.place() : FilePlace{{}, reader_.offset()};
  std::array<std::byte, kLayerHeaderBytes> header;
  if (!reader_.read(header, "layer header" + pair)) return false;
  pair_.header = header_from(header.data());
  pair_.place = at;
  ++pair_.number;
  check_grid(pair_.header, pair, at.offset);
  has_values_ = !wanted || wanted(pair_);
  const std::uint64_t values_at = reader_.offset();
  const std::size_t size = values_bytes(*grid_);
  const bool found = has_values_ ? reader_.read(values_, size, "layer values" + pair)
                                 : reader_.skip(size, "layer values" + pair);
  if (!found) {
    throw ToolError(name_ + ": layer values" + pair + " at offset " + std::to_string(values_at) +
                    ": file ends after the layer header");
  }
  return true;
}

void PairReader::go_to(const PairAt& at) {
  reader_.go_to(at.place);
  pair_.number = at.number - 1;
}

}  // namespace ucntools
