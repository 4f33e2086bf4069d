// The final grid: one block of column x row x layer concentration values of the input layout's
// width (32-bit classic, 64-bit double stream), layers in order, cleared when reserved, so that
// a layer the input never holds is written as zeros, and handed to the scans as one slot per
// layer (scan/layer_slots.h). Beside it, for the plain scan, the saved-result fields of the
// header that came with each layer's array (44 bytes a layer, in a cleared block whose pages
// only the layers read touch); the skip-ahead scan keeps them with its final pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "extract/grid_memory.h"
#include "extract/restart_contents.h"
#include "format/layer_header.h"
#include "scan/layer_slots.h"

namespace finalcon {

class FinalGrid {
 public:
  FinalGrid() = default;
  ~FinalGrid();
  FinalGrid(const FinalGrid&) = delete;
  FinalGrid& operator=(const FinalGrid&) = delete;

  // Reserves the grid of values of `value_width` bytes and the layers' fields, cleared; false
  // when the storage cannot be obtained.
  bool reserve(std::size_t layer_values, std::size_t layer_count, std::size_t value_width);

  // Room for `layer_count` layers (more than now), holding what the grid holds, the new layers
  // cleared; false, with the grid as it was, when the storage cannot be obtained. For a layer
  // count that the scan learns from the file.
  bool grow(std::size_t layer_count);

  // Every value back to zero and no layer's fields, as reserved.
  void clear();

  // Notes that layer `layer`'s slot holds the array that came with `header`, of `layout`.
  void note_header(std::size_t layer, const PairHeader& header, Layout layout) {
    FINALCON_INVARIANT(layer >= 1 && layer <= slots_.layer_count);
    Fields& noted = fields_[layer - 1];
    noted.fields = saved_fields_of(header, layout);
    noted.held = 1;
  }

  // The fields noted for layer `layer`; false when none were.
  bool final_fields(std::size_t layer, SavedFields& fields) const {
    const Fields& noted = fields_[layer - 1];
    fields = noted.fields;
    return noted.held != 0;
  }

  // The slot of layer `layer`, counted from 1.
  unsigned char* slot(std::size_t layer) { return slots_.slot(layer); }
  // The whole grid's values, layers in order.
  const void* values() const { return slots_.values; }
  std::size_t bytes() const { return bytes_; }
  const LayerSlots& slots() const { return slots_; }

 private:
  struct Fields {
    SavedFields fields;
    std::uint32_t held;  // 0 until a header is noted
  };
  static_assert(sizeof(Fields) == kSavedFieldsBytes + 4);

  LayerSlots slots_;
  std::size_t bytes_ = 0;
  Fields* fields_ = nullptr;
};

}  // namespace finalcon
