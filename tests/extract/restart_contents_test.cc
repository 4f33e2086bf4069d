// What a restart file's layers hold beside its headers: the layers sorted into runs by the saved
// result of their arrays, and the warning lines that name them.

#include "extract/restart_contents.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace finalcon {
namespace {

// Saved-result fields that differ by their transport step `n` (0: the restart file's headers).
SavedFields fields_of(std::int32_t n) {
  LayerHeader header;
  header.header_int1 = n;
  return saved_fields_of(header);
}

using Runs = std::vector<LayerRun>;

// The layers hold: 0 the headers' saved result, n > 0 the n-th other one, -1 nothing.
RestartContents contents_of(const std::vector<std::int32_t>& held) {
  return restart_contents(fields_of(0), held.size(), [&](std::size_t layer, SavedFields& fields) {
    if (held[layer - 1] < 0) return false;
    fields = fields_of(held[layer - 1]);
    return true;
  });
}

TEST(RestartContents, LayersAreGroupedBySavedResultInRunsInTheOrderOfTheirFirstLayer) {
  struct Case {
    std::vector<std::int32_t> held;
    std::vector<std::pair<std::int32_t, Runs>> other;  // the other results and their runs
    Runs missing;
  };
  const Case cases[] = {
      {{}, {}, {}},
      {{0, 0, 0}, {}, {}},
      {{0, 0, 0, 1, 1}, {{1, {{4, 5}}}}, {}},
      {{1}, {{1, {{1, 1}}}}, {}},
      {{0, 1, 0, 1, 1}, {{1, {{2, 2}, {4, 5}}}}, {}},
      // Several other results: by their first layer, not by their value or their count.
      {{0, 2, 1, 1, 2, 0, 2}, {{2, {{2, 2}, {5, 5}, {7, 7}}}, {1, {{3, 4}}}}, {}},
      {{0, 0, -1, -1}, {}, {{3, 4}}},
      {{-1, 0, -1, 1, -1, -1}, {{1, {{4, 4}}}}, {{1, 1}, {3, 3}, {5, 6}}},
      {{-1, -1, -1}, {}, {{1, 3}}},
  };
  for (const Case& c : cases) {
    const RestartContents contents = contents_of(c.held);
    std::vector<HeldResult> expected;
    for (const auto& [n, runs] : c.other) expected.push_back({fields_of(n), runs});
    EXPECT_EQ(contents.other_results, expected) << ::testing::PrintToString(c.held);
    EXPECT_EQ(contents.missing, c.missing) << ::testing::PrintToString(c.held);
    EXPECT_EQ(contents.as_headers_say(), c.other.empty() && c.missing.empty());
  }
}

// The layers 1..n, each held with its fields in `layers`, that are not of the saved result of
// `headers`, one run each in the order of their layers.
std::vector<Runs> other_results_of(const SavedFields& headers,
                                   const std::vector<SavedFields>& layers) {
  const RestartContents contents =
      restart_contents(headers, layers.size(), [&](std::size_t layer, SavedFields& fields) {
        fields = layers[layer - 1];
        return true;
      });
  EXPECT_TRUE(contents.missing.empty());
  std::vector<Runs> runs;
  for (const HeldResult& other : contents.other_results) runs.push_back(other.layers);
  return runs;
}

// Layers 1..n, each of its own other saved result.
std::vector<Runs> each_layer_alone(std::int64_t n) {
  std::vector<Runs> runs;
  for (std::int64_t k = 1; k <= n; ++k) runs.push_back({{k, k}});
  return runs;
}

// Every field before the grid's tells the saved result, the label's last byte too; the grid's
// fields and the layer index do not count. In the double stream the same of KSTP, KPER, PERTIM,
// TOTIM (each byte of the reals counts: their first and last bytes differ here) and the text's
// last byte; M1, M2 and M3 do not count.
TEST(RestartContents, EverySavedResultFieldTellsTheResultApartAndTheGridsFieldsDoNot) {
  LayerHeader headers;
  headers.column_count = 3;
  headers.row_count = 2;
  headers.layer_index = 1;
  std::vector<LayerHeader> layers(8, headers);
  layers[0].header_int1 = 1;
  layers[1].header_int2 = 1;
  layers[2].header_int3 = 1;
  layers[3].header_real = 0x80000000u;  // -0 is not 0
  layers[4].header_label[15] = 'x';
  layers[5].layer_index = 7;
  layers[6].column_count = 9;
  std::vector<SavedFields> fields;
  for (const LayerHeader& layer : layers) fields.push_back(saved_fields_of(layer));
  EXPECT_EQ(other_results_of(saved_fields_of(headers), fields), each_layer_alone(5));

  StreamHeader stream;
  stream.m1 = 3;
  stream.m2 = 2;
  stream.m3 = 1;
  const PairHeader stream_headers = pair_header_of(stream);
  // One bit changed in one byte of each field, the first and the last byte of each real (the
  // sign: -0 is not 0); the last three are the grid's fields.
  using namespace stream_field;
  const std::size_t changed_bytes[] = {kKstp,      kKper,      kPertim, kPertim + 7, kTotim,
                                       kTotim + 7, kText + 15, kM1,     kM2,         kM3};
  fields.clear();
  for (std::size_t at : changed_bytes) {
    PairHeader layer = stream_headers;
    layer.bytes[at] ^= 0x80;
    fields.push_back(saved_fields_of(layer, Layout::kDoubleStream));
  }
  EXPECT_EQ(other_results_of(saved_fields_of(stream_headers, Layout::kDoubleStream), fields),
            each_layer_alone(7));
}

TEST(RestartContents, RunsAreListedCompressedAndCappedAt1000) {
  Runs runs;
  for (std::int64_t layer : {1, 2, 3, 5, 7, 8}) add_layer(runs, layer);
  EXPECT_EQ(runs, (Runs{{1, 3}, {5, 5}, {7, 8}}));
  EXPECT_EQ(layer_runs_text(runs), "1-3, 5, 7-8");
  Runs many;
  for (std::int64_t layer = 1; layer <= 2 * 1001; layer += 2) add_layer(many, layer);
  ASSERT_EQ(many.size(), 1001u);
  const std::string text = layer_runs_text(many);
  EXPECT_TRUE(text.ends_with(", 1997, 1999, and others")) << text.substr(text.size() - 40);
  EXPECT_TRUE(text.starts_with("1, 3, 5, "));
}

TEST(RestartContents, WarningLinesNameTheLayersAndBothSavedResults) {
  const SavedResult held = {3, 1, 30, 30.0f, "CONCENTRATION   "};
  const SavedResult headers = {4, 1, 40, 40.0f, "CONCENTRATION   "};
  EXPECT_EQ(other_result_warning(Runs{{4, 5}}, held, headers),
            "Warning: layers 4-5 hold the arrays of time 30 (step 1, period 30, transport step 3), "
            "not those of time 40 (step 1, period 40, transport step 4) that the restart file's "
            "headers give.");
  EXPECT_EQ(other_result_warning(Runs{{2, 2}}, {3, 2, 1, 0.25f, "A"}, {3, 2, 1, 1e20f, "A"}),
            "Warning: layer 2 holds the array of time 0.25 (step 2, period 1, transport step 3), "
            "not that of time 1e+20 (step 2, period 1, transport step 3) that the restart file's "
            "headers give.");
  // Results whose numbers are alike are told apart by their labels, shown as text can show them.
  EXPECT_EQ(other_result_warning(Runs{{1, 1}, {3, 3}}, {1, 1, 1, 2.5f, "OLD\t\xff  "},
                                 {1, 1, 1, 2.5f, "NEW  "}),
            "Warning: layers 1, 3 hold the arrays of time 2.5 (step 1, period 1, transport step 1, "
            "label \"OLD??\"), not those of time 2.5 (step 1, period 1, transport step 1, label "
            "\"NEW\") that the restart file's headers give.");
  EXPECT_EQ(missing_layers_warning(Runs{{5, 6}}),
            "Warning: layers 5-6 are not in the input file; they were written with zero values.");
  EXPECT_EQ(missing_layers_warning(Runs{{7, 7}}),
            "Warning: layer 7 is not in the input file; it was written with zero values.");

  // One line per other result, in their order, then the missing layers.
  RestartContents contents;
  contents.other_results = {{fields_of(2), {{2, 2}}}, {fields_of(1), {{4, 5}}}};
  contents.missing = {{6, 7}};
  const std::vector<std::string> lines = warning_lines(contents, fields_of(0));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(
      lines[0].starts_with("Warning: layer 2 holds the array of time 0 (step 0, period "
                           "0, transport step 2), not that of time 0 (step 0, period 0, "
                           "transport step 0)"))
      << lines[0];
  EXPECT_TRUE(
      lines[1].starts_with("Warning: layers 4-5 hold the arrays of time 0 (step 0, period "
                           "0, transport step 1)"))
      << lines[1];
  EXPECT_EQ(lines[2], missing_layers_warning(Runs{{6, 7}}));
  EXPECT_TRUE(warning_lines(RestartContents{}, fields_of(0)).empty());
}

// A double stream's saved results are told apart by their numbers, each of KSTP, KPER, PERTIM
// and TOTIM alone, and by their texts only when all four are alike.
TEST(RestartContents, DoubleStreamWarningsShowTheTextOnlyWhenTheNumbersAreAlike) {
  const StreamSavedResult headers = {2, 3, 5, 25, "CONCENTRATION   "};
  struct Case {
    StreamSavedResult held;
    std::string held_text;
  };
  const Case cases[] = {
      {{1, 3, 5, 25, "CONCENTRATION   "}, "time 25 (step 1, period 3, period time 5)"},
      {{2, 1, 5, 25, "CONCENTRATION   "}, "time 25 (step 2, period 1, period time 5)"},
      {{2, 3, 2.5, 25, "CONCENTRATION   "}, "time 25 (step 2, period 3, period time 2.5)"},
      {{2, 3, 5, 20, "CONCENTRATION   "}, "time 20 (step 2, period 3, period time 5)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(other_result_warning(Runs{{2, 2}}, c.held, headers, kRestartHeaderGives),
              "Warning: layer 2 holds the array of " + c.held_text +
                  ", not that of time 25 (step 2, period 3, period time 5) that the restart "
                  "file's header gives.");
  }
  EXPECT_EQ(other_result_warning(Runs{{1, 2}}, {2, 3, 5, 25, "TEMPERATURE     "}, headers,
                                 kRestartFilesHeadersGive),
            "Warning: layers 1-2 hold the arrays of time 25 (step 2, period 3, period time 5, "
            "label \"TEMPERATURE\"), not those of time 25 (step 2, period 3, period time 5, label "
            "\"CONCENTRATION\") that the restart files' headers give.");
}

}  // namespace
}  // namespace finalcon
