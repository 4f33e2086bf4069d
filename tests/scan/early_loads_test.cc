// The early loads on their own: from the predicted spacing they load each layer's last pair into
// its slot, passing over headers that do not fit the grid and layers already loaded, with one
// helper or with the layers shared out.

#include "scan/early_loads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/records.h"
#include "support/temp_dir.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

TEST(EarlyLoads, EachLayersLastPredictedPairLandsInItsSlot) {
  constexpr std::int32_t kColumns = 4, kRows = 3, kLayers = 3;
  const std::size_t layer_bytes = kColumns * kRows * 4;
  for (int style : {1, 2}) {
    // Times 1 to 5 hold every layer; time 6 holds layer 3, a layer beyond the grid, layer 1.
    std::string bytes;
    auto add = [&](std::int32_t layer, std::int32_t time) {
      bytes += pair(style, saved_header(layer, time, kColumns, kRows),
                    static_cast<std::uint32_t>(layer * 1000 + time));
    };
    for (int time = 1; time <= 5; ++time) {
      for (int layer = 1; layer <= kLayers; ++layer) add(layer, time);
    }
    add(3, 6);
    add(7, 6);
    add(1, 6);
    const std::int64_t pair_bytes = static_cast<std::int64_t>(bytes.size()) / 18;
    const std::int64_t first_values = style == 1 ? 56 : 44;
    auto values_of_pair = [&](std::int64_t j) { return first_values + j * pair_bytes; };

    TempDir dir;
    write_file(dir.file("in.ucn"), bytes);
    Disk& disk = process_disk();
    const auto handle = static_cast<Handle>(disk.open(dir.file("in.ucn"), Access::kReadOnly).value);
    std::vector<ConcentrationValue> grid(kColumns * kRows * kLayers);
    const LayerSlots slots = {grid.data(), kColumns * kRows, kLayers};
    EarlyLoadPlan plan;
    const std::unique_ptr<PositionedReader> reader = disk.parallel_reader(handle);
    plan.reader = reader.get();
    plan.file_length = static_cast<std::int64_t>(bytes.size());
    plan.first_values = first_values;
    plan.spacing = pair_bytes;
    plan.shape = {layout_of(static_cast<Style>(style)), kColumns, kRows, kLayers,
                  static_cast<std::int64_t>(layer_bytes)};
    for (int helpers : {1, 2}) {
      std::fill(grid.begin(), grid.end(), 0);
      EarlyLoads loads;
      ASSERT_TRUE(loads.start(plan, slots, 0, helpers));
      loads.finish();
      const std::int64_t expected[] = {0, values_of_pair(17), values_of_pair(13),
                                       values_of_pair(15)};
      for (std::size_t k = 1; k <= kLayers; ++k) {
        EXPECT_EQ(loads.loaded(k).values_at, expected[k])
            << "style " << style << " helpers " << helpers << " layer " << k;
        EXPECT_EQ(std::memcmp(slots.slot(k), bytes.data() + expected[k], layer_bytes), 0)
            << "style " << style << " helpers " << helpers << " layer " << k;
      }
    }
    EarlyLoads too_short;
    EXPECT_FALSE(too_short.start(plan, slots, 19, 1)) << "18 pairs predicted";
    disk.close(handle);
  }
}

}  // namespace
}  // namespace finalcon
