// The rule that tells a file's record style and grid from its first bytes, over bytes alone: each
// outcome, whether and for how many bytes it asks the file, and the first header's grid of a
// style given.

#include "format/file_shape.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "support/records.h"

namespace finalcon {
namespace {

using testing::float_values;
using testing::framed;
using testing::header_payload;
using testing::HeaderFields;
using testing::int32_bytes;

std::string header_of(std::int32_t columns, std::int32_t rows) {
  HeaderFields h;
  h.columns = columns;
  h.rows = rows;
  return header_payload(h);
}

// The file's first kShapeHeadBytes, as a reader hands them to the rule.
std::span<const std::byte> head_of(const std::string& file) {
  return std::as_bytes(std::span(file.data(), std::min(file.size(), kShapeHeadBytes)));
}

TEST(FileShapeRule, TellsEachOutcomeAndAsksTheFileOnlyForARawPair) {
  struct Case {
    const char* name;
    std::string file;
    bool holds;  // the answer to a question of the file
    ShapeFound found;
    Style style;
    LayerGrid grid;
    std::optional<std::uint64_t> asked;  // the bytes the rule asks the file for
  };
  const std::string raw_3x2 = header_of(3, 2) + float_values({1, 2, 3, 4, 5, 6});
  const Case cases[] = {
      {"empty", "", true, ShapeFound::kEmpty, Style::kRecordFramed, {}, std::nullopt},
      {"record-framed 3 x 2",
       framed(header_of(3, 2)),
       false,
       ShapeFound::kShape,
       Style::kRecordFramed,
       {3, 2},
       std::nullopt},
      {"record-framed 1 x 1",
       framed(header_of(1, 1)) + framed(float_values({7})),
       false,
       ShapeFound::kShape,
       Style::kRecordFramed,
       {1, 1},
       std::nullopt},
      {"raw 3 x 2 that holds its pair",
       raw_3x2,
       true,
       ShapeFound::kShape,
       Style::kRaw,
       {3, 2},
       44 + 24},
      {"raw 3 x 2 without its whole pair",
       raw_3x2,
       false,
       ShapeFound::kNeither,
       Style::kRaw,
       {},
       44 + 24},
      // A raw file whose first word is 44: its word at offset 48 is a value, not a length field.
      {"raw 11 x 1 starting with 44",
       int32_bytes(44) + header_of(11, 1).substr(4) +
           float_values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
       true,
       ShapeFound::kShape,
       Style::kRaw,
       {11, 1},
       44 + 44},
      {"raw 1 x 1",
       header_of(1, 1) + float_values({7}),
       true,
       ShapeFound::kShape,
       Style::kRaw,
       {1, 1},
       44 + 4},
      {"zero columns",
       header_of(0, 2) + float_values({1, 2}),
       true,
       ShapeFound::kNeither,
       Style::kRaw,
       {},
       std::nullopt},
      {"negative rows",
       header_of(3, -2) + float_values({1, 2, 3}),
       true,
       ShapeFound::kNeither,
       Style::kRaw,
       {},
       std::nullopt},
      {"a grid no values record holds",
       header_of(65536, 65536),
       true,
       ShapeFound::kNeither,
       Style::kRaw,
       {},
       std::nullopt},
      {"shorter than a header",
       header_of(3, 2).substr(0, 43),
       true,
       ShapeFound::kNeither,
       Style::kRaw,
       {},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::uint64_t> asked;
    const ShapeOfFile found = shape_of(head_of(c.file), [&](std::uint64_t bytes) {
      EXPECT_FALSE(asked) << "asked twice";
      asked = bytes;
      return c.holds;
    });
    EXPECT_EQ(found.found, c.found);
    EXPECT_EQ(asked, c.asked);
    if (c.found == ShapeFound::kShape) {
      EXPECT_EQ(found.shape.style, c.style);
      EXPECT_EQ(found.shape.grid, c.grid);
    }
  }
}

TEST(FileShapeRule, FirstGridOfAStyleGivenIsTheFirstHeadersWhenALayerCanHaveIt) {
  const std::string framed_3x2 = framed(header_of(3, 2));
  const std::string raw_3x2 = header_of(3, 2);
  struct Case {
    const char* name;
    std::string file;
    Style style;
    std::optional<LayerGrid> grid;
  };
  const Case cases[] = {
      {"record-framed", framed_3x2, Style::kRecordFramed, LayerGrid{3, 2}},
      {"raw", raw_3x2, Style::kRaw, LayerGrid{3, 2}},
      {"zero columns, raw", header_of(0, 2), Style::kRaw, LayerGrid{0, 2}},
      // Its columns are the label's last bytes ("N   "), beyond what a record holds.
      {"record-framed read as raw", framed_3x2, Style::kRaw, std::nullopt},
      {"raw read as record-framed", raw_3x2, Style::kRecordFramed, std::nullopt},
      {"record-framed cut inside its header record", framed_3x2.substr(0, 51), Style::kRecordFramed,
       std::nullopt},
      {"raw cut inside its header", raw_3x2.substr(0, 43), Style::kRaw, std::nullopt},
      {"negative columns", header_of(-1, 2), Style::kRaw, std::nullopt},
      {"a grid no values record holds", framed(header_of(65536, 65536)), Style::kRecordFramed,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(first_grid(head_of(c.file), c.style), c.grid);
  }
}

}  // namespace
}  // namespace finalcon
