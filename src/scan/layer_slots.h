// Where the final arrays go: one slot per layer, each laid out like a values record, the slot of
// layer k (counted from 1) the run of `layer_values` values that starts (k - 1) x layer_values
// values into `values`. The scan and its helper threads write into the slots; each slot is
// written by one thread at a time.
#pragma once

#include <cstddef>

#include "files/record_layout.h"
#include "report/invariant.h"

namespace finalcon {

struct LayerSlots {
  ConcentrationValue* values = nullptr;
  std::size_t layer_values = 0;
  std::size_t layer_count = 0;

  // The slot of layer `layer`, counted from 1.
  ConcentrationValue* slot(std::size_t layer) const {
    FINALCON_INVARIANT(layer >= 1 && layer <= layer_count);
    return values + (layer - 1) * layer_values;
  }
};

}  // namespace finalcon
