// The first guess of a file's layer count: the run of regular pairs from the file's start whose
// layers are 1, 2, 3 ..., in each layout, read from the file's bytes (support/records.h,
// support/stream_records.h).

#include "extract/layer_guess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/records.h"
#include "support/stream_records.h"

namespace finalcon {
namespace {

using namespace finalcon::testing;

constexpr std::int32_t kColumns = 3, kRows = 2;

// A pair of `layer` in `layout`, of a grid of `columns` x kRows; a record-framed values record's
// length fields hold `values_length` when it is given.
std::string pair_of(Layout layout, std::int32_t layer, std::int32_t time,
                    std::int32_t columns = kColumns, std::int64_t values_length = -1) {
  if (!is_classic(layout)) {
    return stream_pair(stream_saved(time, columns, kRows, layer), static_cast<std::uint64_t>(time));
  }
  const int style = static_cast<int>(record_style(layout));
  const HeaderFields h = saved_header(layer, time, columns, kRows);
  const std::string values =
      values_payload(static_cast<std::size_t>(columns) * kRows, static_cast<std::uint32_t>(time));
  if (values_length >= 0) return framed(header_payload(h)) + framed(values, values_length);
  return record_in(style, header_payload(h)) + record_in(style, values);
}

// The pairs of the layers given, in order, at one saved time each list.
std::string file_of(Layout layout, const std::vector<std::vector<std::int32_t>>& times) {
  std::string bytes;
  std::int32_t time = 0;
  for (const auto& layers : times) {
    ++time;
    for (std::int32_t layer : layers) bytes += pair_of(layout, layer, time);
  }
  return bytes;
}

std::int32_t guess(const std::string& file, Layout layout) {
  const PairShape shape = {layout, kColumns, kRows, 0,
                           static_cast<std::int64_t>(kColumns * kRows * value_width(layout))};
  return first_time_layers(
      [&](void* data, std::size_t size, std::int64_t offset) {
        if (offset < 0 || static_cast<std::size_t>(offset) + size > file.size()) return false;
        std::memcpy(data, file.data() + offset, size);
        return true;
      },
      static_cast<std::int64_t>(file.size()), shape);
}

TEST(LayerGuess, IsTheRunOfLayersOneTwoThreeFromTheStartInEveryLayout) {
  for (Layout layout : {Layout::kClassicFramed, Layout::kClassicRaw, Layout::kDoubleStream}) {
    SCOPED_TRACE(layout_name(layout));
    const std::string one_time = file_of(layout, {{1, 2, 3}});
    struct Case {
      const char* name;
      std::string file;
      std::int32_t layers;
    };
    const Case cases[] = {
        {"three layers at each of two times", file_of(layout, {{1, 2, 3}, {1, 2, 3}}), 3},
        {"one saved time, the file ending with its last values", one_time, 3},
        {"the last values cut inside", one_time.substr(0, one_time.size() - 5), 2},
        {"two layers at the first time, three later", file_of(layout, {{1, 2}, {1, 2, 3}}), 2},
        {"the first pair of layer 2", file_of(layout, {{2, 1, 3}}), 1},
        {"layer 3 after layer 1", file_of(layout, {{1, 3, 2}}), 1},
        {"a pair of another grid second",
         pair_of(layout, 1, 1) + pair_of(layout, 2, 1, kColumns + 1) + pair_of(layout, 3, 1), 1},
        {"one header and no values", pair_of(layout, 1, 1).substr(0, 60), 1},
        {"an empty file", "", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(guess(c.file, layout), c.layers) << c.name;
  }
  // A record-framed values record whose length fields are not a layer's ends the run.
  const std::string wrong_length = pair_of(Layout::kClassicFramed, 1, 1) +
                                   pair_of(Layout::kClassicFramed, 2, 1, kColumns, 20) +
                                   pair_of(Layout::kClassicFramed, 3, 1);
  EXPECT_EQ(guess(wrong_length, Layout::kClassicFramed), 1);
}

TEST(LayerGuess, LooksAt4096LayersAtMost) {
  std::vector<std::int32_t> layers;
  for (std::int32_t k = 1; k <= kMostGuessedLayers + 3; ++k) layers.push_back(k);
  for (Layout layout : {Layout::kClassicRaw, Layout::kDoubleStream}) {
    EXPECT_EQ(guess(file_of(layout, {layers}), layout), kMostGuessedLayers) << layout_name(layout);
  }
}

}  // namespace
}  // namespace finalcon
