// Whether a concentration file is a restart file: exactly one pair per layer, the layers 1 to N
// in ascending order with no gap (N the number demanded, or else the highest index), and every
// header with the same first seven fields (the three step integers, the time, the label and the
// grid). The pairs are given one by one as they are read; memory stays bounded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pairs/layer_list.h"
#include "read/pair_reader.h"

namespace ucntools {

class RestartCheck {
 public:
  // `layers`: the number of layers demanded, if any.
  explicit RestartCheck(std::optional<std::int64_t> layers) : demanded_(layers) {}

  void add(const PairAt& pair);

  // One line for each thing that does not hold; none when the file is a restart file.
  std::vector<std::string> failures() const;
  // The line of a restart file: "restart file: N layers, time T".
  std::string passed() const;

 private:
  std::optional<std::int64_t> demanded_;
  std::int64_t pairs_ = 0;
  LayerList layers_, repeated_;
  std::optional<PairAt> first_;
  std::int32_t previous_layer_ = 0;
  // The first pair whose layer does not follow the one before in ascending order.
  std::optional<PairAt> out_of_order_;
  std::int32_t before_out_of_order_ = 0;
  // The first pair whose first seven header fields differ from those of pair 1, and the number
  // of such pairs.
  std::optional<PairAt> differing_;
  std::int64_t differing_pairs_ = 0;
};

// A 32-bit real as its shortest decimal text that reads back as the same real ("3650", "0.25").
std::string real_text(float value);

}  // namespace ucntools
