/*
 * Walks a concentration file as header and values records in turn, each fetched through the
 * RecordReader, which moves the InputFile's position and throws on bad framing. next() takes a
 * header, checks its grid, asks the caller's predicate, then reads or skips the values. The grid
 * settled by the first pair, unless one was given, sizes every values record.
 */
#include "read/pair_reader.h"

#include <array>

#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/pair_geometry.h"
#include "frame/tool_error.h"

namespace ucntools {

using finalcon::is_classic;
using finalcon::is_layer_grid;
using finalcon::LayerGrid;
using finalcon::Layout;

// The RecordReader keeps a reference to `file`, so the file must outlive this object.
PairReader::PairReader(InputFile& file, Layout layout, std::optional<LayerGrid> grid,
                       bool grid_given, bool places)
    : name_(file.name()),
      layout_(layout),
      header_name_(is_classic(layout) ? "layer header" : "header"),
      values_name_(is_classic(layout) ? "layer values" : "values"),
      grid_(grid),
      grid_given_(grid_given),
      places_(places),
      reader_(file, finalcon::record_style(layout)) {}

void PairReader::check_grid(const LayerGrid& grid, const std::string& pair, std::uint64_t at) {
  const bool classic = is_classic(layout_);
  const std::string where = name_ + ": " + header_name_ + pair + " at offset " + std::to_string(at);
  const std::string counts =
      classic ? std::to_string(grid.columns) + " columns x " + std::to_string(grid.rows) + " rows"
              : "m1 " + std::to_string(grid.columns) + " x m2 " + std::to_string(grid.rows);
  if (!grid_) {
    if (!is_layer_grid(grid, layout_)) {
      throw ToolError(where + ": its grid is " + counts + ", which no " + values_name_ +
                      " record holds");
    }
    // Stored only after the test above, because next() computes the size of the values record from
    // it.
    grid_ = grid;
  } else if (grid != *grid_) {
    throw ToolError(where + ": its grid is " + counts + ", not the " +
                    std::to_string(grid_->columns) + " x " + std::to_string(grid_->rows) +
                    (grid_given_ ? " given" : " of pair 1"));
  }
}

bool PairReader::next(const std::function<bool(const PairAt&)>& wanted) {
  // The number still counts the pair before, hence the one added.
  const std::string pair = " of pair " + std::to_string(pair_.number + 1);
  // Asking for the stream position needs a regular file, so without `places` only the offset is
  // kept, for messages.
  const FilePlace at = places_ ? reader_.place() : FilePlace{{}, reader_.offset()};
  finalcon::PairHeader header;
  const std::span<std::byte> payload =
      std::as_writable_bytes(std::span(header.bytes)).first(finalcon::header_bytes(layout_));
  // Returning here leaves pair_ untouched, so pairs() still counts the pairs read.
  if (!reader_.read(payload, header_name_ + pair)) return false;
  pair_.header = header;
  pair_.layout = layout_;
  pair_.place = at;
  ++pair_.number;
  check_grid(finalcon::grid_of(header, layout_), pair, at.offset);
  has_values_ = !wanted || wanted(pair_);
  const std::uint64_t values_at = reader_.offset();
  const auto size = static_cast<std::size_t>(finalcon::layer_bytes_of(layout_, *grid_));
  const bool found = has_values_ ? reader_.read(values_, size, values_name_ + pair)
                                 : reader_.skip(size, values_name_ + pair);
  // False means that not one byte of the record was there; a record cut short has already thrown.
  if (!found) {
    throw ToolError(name_ + ": " + values_name_ + pair + " at offset " + std::to_string(values_at) +
                    ": file ends after the " + header_name_);
  }
  return true;
}

void PairReader::go_to(const PairAt& at) {
  reader_.go_to(at.place);
  // next() adds one: going to pair 3 stores 2.
  pair_.number = at.number - 1;
}

}  // namespace ucntools
