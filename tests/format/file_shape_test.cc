// The rule that tells a file's record style and grid from its first bytes, over bytes alone: each
// outcome, whether and for how many bytes it asks the file, and the first header's grid of a
// style given.

#include "format/file_shape.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/records.h"
#include "support/stream_records.h"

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
      EXPECT_EQ(found.shape.layout, layout_of(c.style));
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

// The double stream told by structure: a fitting first header, a whole first pair and the walk
// over the next pairs; each way a file can fall short of it, and what it is asked.
TEST(FileShapeRule, TellsADoubleStreamByItsFirstPairAndTheWalkOverThePairsAfterIt) {
  using testing::stream_pair;
  using testing::stream_saved;
  auto fields = [](std::int32_t m1, std::int32_t m2, std::int32_t m3) {
    return stream_saved(1, m1, m2, m3);
  };
  const std::string dis_pair_1 = stream_pair(fields(4, 3, 1), 1);
  const std::string dis = dis_pair_1 + stream_pair(fields(4, 3, 2), 2) +
                          stream_pair(fields(4, 3, 1), 3) + stream_pair(fields(4, 3, 2), 4) +
                          stream_pair(fields(9, 9, 2), 5);  // beyond the walk
  testing::StreamFields unprintable = fields(4, 3, 2);
  unprintable.text[3] = '\x01';
  testing::StreamFields beyond_tilde = fields(4, 3, 1);  // DEL, the first byte above '~'
  beyond_tilde.text = "CONC T1        \x7f";
  testing::StreamFields step_44 = fields(4, 3, 44);  // 44 at offsets 0 and 48
  step_44.kstp = 44;
  struct Case {
    const char* name;
    std::string file;
    ShapeFound found;
    LayerGrid grid;
    std::optional<std::uint64_t> holds_asked;
    std::vector<std::uint64_t> bytes_asked;
  };
  const std::uint64_t dis_pair = 52 + 8 * 12;
  const Case cases[] = {
      {"structured",
       dis,
       ShapeFound::kShape,
       {4, 3},
       dis_pair,
       {dis_pair, 2 * dis_pair, 3 * dis_pair}},
      {"vertex, 6 cells a layer",
       stream_pair(fields(6, 1, 1), 1) + stream_pair(fields(6, 1, 2), 2),
       ShapeFound::kShape,
       {6, 1},
       52 + 48,
       {100, 200}},
      {"unstructured, one pair",
       stream_pair(fields(7, 1, 1), 1),
       ShapeFound::kShape,
       {7, 1},
       52 + 56,
       {108}},
      {"1 x 1",
       stream_pair(fields(1, 1, 1), 1) + stream_pair(fields(1, 1, 1), 2),
       ShapeFound::kShape,
       {1, 1},
       60,
       {60, 120}},
      {"cut inside the second pair's header",
       dis.substr(0, dis_pair + 30),
       ShapeFound::kShape,
       {4, 3},
       dis_pair,
       {dis_pair}},
      {"cut inside the first pair's values",
       dis.substr(0, 60),
       ShapeFound::kNeither,
       {},
       dis_pair,
       {}},
      {"a second header of another grid",
       dis_pair_1 + stream_pair(fields(4, 2, 2), 2),
       ShapeFound::kNeither,
       {},
       dis_pair,
       {dis_pair}},
      {"a second header of unprintable text",
       dis_pair_1 + stream_pair(unprintable, 2),
       ShapeFound::kNeither,
       {},
       dis_pair,
       {dis_pair}},
      {"time step 44 in layer 44",
       stream_pair(step_44, 1),
       ShapeFound::kShape,
       {4, 3},
       dis_pair,
       {dis_pair}},
      {"layer 0", stream_pair(fields(4, 3, 0), 1), ShapeFound::kNeither, {}, std::nullopt, {}},
      {"zero m1",
       testing::stream_header_bytes(fields(0, 3, 1)),
       ShapeFound::kNeither,
       {},
       std::nullopt,
       {}},
      {"zero m2",
       testing::stream_header_bytes(fields(4, 0, 1)),
       ShapeFound::kNeither,
       {},
       std::nullopt,
       {}},
      {"a grid no layer holds",
       testing::stream_header_bytes(fields(32768, 16384, 1)),
       ShapeFound::kNeither,
       {},
       std::nullopt,
       {}},
      {"unprintable text", stream_pair(unprintable, 1), ShapeFound::kNeither, {}, std::nullopt, {}},
      {"a text byte above '~'",
       stream_pair(beyond_tilde, 1),
       ShapeFound::kNeither,
       {},
       std::nullopt,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::uint64_t> holds_asked;
    std::vector<std::uint64_t> bytes_asked;
    const ShapeOfFile found = shape_of(
        head_of(c.file),
        [&](std::uint64_t bytes) {
          EXPECT_FALSE(holds_asked) << "asked twice";
          EXPECT_TRUE(bytes_asked.empty()) << "asked after the bytes";
          holds_asked = bytes;
          return c.file.size() >= bytes;
        },
        [&](std::uint64_t offset, std::span<std::byte> into) {
          bytes_asked.push_back(offset);
          if (offset + into.size() > c.file.size()) return false;
          std::memcpy(into.data(), c.file.data() + offset, into.size());
          return true;
        });
    EXPECT_EQ(found.found, c.found);
    EXPECT_EQ(holds_asked, c.holds_asked);
    EXPECT_EQ(bytes_asked, c.bytes_asked);
    if (c.found == ShapeFound::kShape) {
      EXPECT_EQ(found.shape.layout, Layout::kDoubleStream);
      EXPECT_EQ(found.shape.grid, c.grid);
    }
  }
}

// Every classic file of the classic cases keeps its answer with the walk at hand, and a
// classic framed header whose grid no layer has is still framed when the stream rule fails.
TEST(FileShapeRule, ClassicFilesAreNeverTakenForADoubleStream) {
  HeaderFields wide;
  wide.columns = 0x20202020;  // printable bytes where a stream header's text ends
  wide.rows = 0;
  const std::string framed_wide = framed(header_payload(wide));
  const std::string files[] = {framed(header_of(3, 2)) + framed(float_values({1, 2, 3, 4, 5, 6})),
                               header_of(3, 2) + float_values({1, 2, 3, 4, 5, 6}),
                               header_of(1, 1) + float_values({7})};
  const Layout layouts[] = {Layout::kClassicFramed, Layout::kClassicRaw, Layout::kClassicRaw};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& file = files[i];
    const ShapeOfFile found = shape_of(
        head_of(file), [&](std::uint64_t bytes) { return file.size() >= bytes; },
        [&](std::uint64_t, std::span<std::byte>) -> bool {
          ADD_FAILURE() << "a classic file walked as a stream";
          return false;
        });
    EXPECT_EQ(found.found, ShapeFound::kShape) << i;
    EXPECT_EQ(found.shape.layout, layouts[i]) << i;
  }
  const ShapeOfFile wide_found =
      shape_of(head_of(framed_wide), [](std::uint64_t) { return false; });
  EXPECT_EQ(wide_found.found, ShapeFound::kShape);
  EXPECT_EQ(wide_found.shape.layout, Layout::kClassicFramed);
  // The same with a stream header that fits (M1, M2, M3 = rows 1, layer 1, the trailing 44),
  // whose first pair is not in the file.
  HeaderFields wide_fits = wide;
  wide_fits.rows = 1;
  wide_fits.layer = 1;
  const std::string framed_wide_fits = framed(header_payload(wide_fits));
  ASSERT_TRUE(stream_header_fits(stream_header_from(framed_wide_fits.data())));
  const ShapeOfFile wide_fits_found =
      shape_of(head_of(framed_wide_fits), [](std::uint64_t) { return false; });
  EXPECT_EQ(wide_fits_found.found, ShapeFound::kShape);
  EXPECT_EQ(wide_fits_found.shape.layout, Layout::kClassicFramed);
  EXPECT_EQ(wide_fits_found.shape.grid, (LayerGrid{0x20202020, 1}));
}

TEST(FileShapeRule, FirstGridOfTheDoubleStreamIsItsFirstHeadersShape) {
  EXPECT_EQ(first_grid(head_of(testing::stream_header_bytes(testing::stream_saved(1, 5, 1, 1))),
                       Layout::kDoubleStream),
            (LayerGrid{5, 1}));
  EXPECT_EQ(
      first_grid(
          head_of(testing::stream_header_bytes(testing::stream_saved(1, 5, 1, 1)).substr(0, 51)),
          Layout::kDoubleStream),
      std::nullopt);
  // 2^28 values of 8 bytes: beyond a signed 32-bit count of bytes, though 4-byte values fit.
  EXPECT_EQ(
      first_grid(head_of(testing::stream_header_bytes(testing::stream_saved(1, 16384, 16384, 1))),
                 Layout::kDoubleStream),
      std::nullopt);
}

}  // namespace
}  // namespace finalcon
