// Where the final arrays go: one slot per layer, each laid out like a layer's values, the slot of
// layer k (counted from 1) the run of `layer_values` values of `value_width` bytes that starts
// (k - 1) x layer_values values into `values`. The scan and its helper threads write into the
// slots; each slot is written by one thread at a time.
#pragma once

#include <cstddef>

#include "format/layer_header.h"
#include "report/invariant.h"

namespace finalcon {

struct LayerSlots {
  void* values = nullptr;
  std::size_t layer_values = 0;
  std::size_t layer_count = 0;
  std::size_t value_width = kValueBytes;  // the layout's (format/layout.h: value_width)

  std::size_t layer_bytes() const { return layer_values * value_width; }

  // The slot of layer `layer`, counted from 1.
  unsigned char* slot(std::size_t layer) const {
    FINALCON_INVARIANT(layer >= 1 && layer <= layer_count);
    return static_cast<unsigned char*>(values) + (layer - 1) * layer_bytes();
  }
};

}  // namespace finalcon
