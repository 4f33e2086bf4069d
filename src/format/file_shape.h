// What the start of a concentration file says about its layout and its grid, so that a user need
// not give them:
//   classic record-framed when the file starts with a length field of 44 and the 4 bytes at
//   offset 48 (the trailing length field of a layer header) hold 44 too, and the grid is the
//   first header's; when that grid is none a layer can have (is_layer_grid), only if the file is
//   not a double stream by the rule below (a double stream's first pair can hold 44 in both
//   places: a time step of 44 in layer 44);
//   double stream when its first 52 bytes are a stream header whose m1, m2 are positive and a
//   layer's (is_layer_grid), whose m3 is 1 or more and whose text is printable ASCII, a whole
//   first pair is in the file, and so is the walk over the pairs after it: each of the next
//   kShapeWalkPairs - 1 pairs whose header lies wholly in the file has a header of the same rule
//   and the same m1, m2 (a file cut after its first pair, or still being written, is told too);
//   classic raw when its first header's column and row counts are positive and a whole pair (the
//   header and its values) fits in the file;
//   neither otherwise. An empty file is every layout: it holds no pair in any.
// No classic file that the rule tells is taken for a double stream: a classic header's counts lie
// where a stream header's text ends, and counts of printable bytes are beyond any layer's grid.
//
// The rule looks at bytes only: the file's first kShapeHeadBytes, whether the file holds a number
// of bytes from its start, and the bytes at a later offset, which the caller answers as its reader
// can (the length of a regular file; reading ahead on a pipe).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "format/grid_size.h"
#include "format/layout.h"
#include "format/pair_geometry.h"

namespace finalcon {

struct FileShape {
  Layout layout = Layout::kClassicFramed;
  LayerGrid grid;
};

enum class ShapeFound { kShape, kEmpty, kNeither };

struct ShapeOfFile {
  ShapeFound found = ShapeFound::kNeither;
  FileShape shape;  // when found is kShape
};

// The bytes of the file's start that the rule looks at: a record-framed layer header record, as
// long as a double stream's header.
inline constexpr std::size_t kShapeHeadBytes =
    static_cast<std::size_t>(header_record_bytes(Style::kRecordFramed));
static_assert(kShapeHeadBytes == kStreamHeaderBytes);

// The pairs from the file's start whose headers the double stream's walk looks at.
inline constexpr int kShapeWalkPairs = 4;

// Whether the file holds at least `bytes` bytes from its start. The rule asks it at most once,
// after its last look at `head`, so that answering it may move what `head` points to.
using FileHolds = std::function<bool(std::uint64_t bytes)>;

// The file's bytes at `offset` into `into`: false when the file does not hold them all. The rule
// asks it only after FileHolds, and at offsets that grow.
using FileBytesAt = std::function<bool(std::uint64_t offset, std::span<std::byte> into)>;

// The shape of the file whose first bytes are `head`: its first kShapeHeadBytes, or all of it
// when it is shorter. Without `bytes_at` the double stream's walk looks at the first pair only.
ShapeOfFile shape_of(std::span<const std::byte> head, const FileHolds& holds,
                     const FileBytesAt& bytes_at = {});

// The grid of the header at the start of a file of `layout` (or a classic file of `style`) whose
// first bytes are `head` (as for shape_of), if they hold a whole header record whose grid a layer
// can have (is_layer_grid).
std::optional<LayerGrid> first_grid(std::span<const std::byte> head, Layout layout);
std::optional<LayerGrid> first_grid(std::span<const std::byte> head, Style style);

// Whether the header fits the double stream's detection rule: m1, m2 of a layer's grid and
// positive, m3 of 1 or more, the text printable.
bool stream_header_fits(const StreamHeader& header);

// The words in which the program and the tools tell a user what the start of a file says:
//
// "record-framed (--style 1) with 20 x 30 cells", with the option that gives the style;
// "double-precision stream (--layout double) with 20 x 30 cells".
std::string shape_text(const FileShape& shape, const char* style_option);
// "the file looks record-framed (--style 1) with 20 x 30 cells": the hint after a failure met
// with a style or grid given that the file does not seem to hold.
std::string looks_text(const FileShape& shape, const char* style_option);
// "cannot tell the record style: the file starts neither with ...; give the style with --style 1
// (record-framed) or --style 2 (raw)": a file whose shape the rule finds neither.
// (A reader told to read the classic layouts only: the program with --layout classic.)
std::string unknown_style_text(const char* style_option);
// "cannot tell the layout: ...; give the style with --style 1 (record-framed) or --style 2
// (raw), or --layout double": the same for a reader of every layout (the tools, the program).
std::string unknown_layout_text(const char* style_option);

}  // namespace finalcon
