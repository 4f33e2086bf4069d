// What the start of a concentration file says about its record style and its grid, so that a
// user need not give them:
//   record-framed when the file starts with a length field of 44 and the 4 bytes at offset 48
//   (the trailing length field of a layer header) hold 44 too; the grid is the first header's;
//   raw when it does not, and its first header's column and row counts are positive and a whole
//   pair (the header and its values) fits in the file;
//   neither otherwise. An empty file is both: it holds no pair in either style.
//
// The rule looks at bytes only: the file's first kShapeHeadBytes, and whether the file holds a
// number of bytes from its start, which the caller answers as its reader can (the length of a
// regular file; reading ahead on a pipe).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "format/grid_size.h"
#include "format/pair_geometry.h"

namespace finalcon {

struct FileShape {
  Style style = Style::kRecordFramed;
  LayerGrid grid;
};

enum class ShapeFound { kShape, kEmpty, kNeither };

struct ShapeOfFile {
  ShapeFound found = ShapeFound::kNeither;
  FileShape shape;  // when found is kShape
};

// The bytes of the file's start that the rule looks at: a record-framed layer header record.
inline constexpr std::size_t kShapeHeadBytes =
    static_cast<std::size_t>(header_record_bytes(Style::kRecordFramed));

// Whether the file holds at least `bytes` bytes from its start. The rule asks it at most once,
// after its last look at `head`, so that answering it may move what `head` points to.
using FileHolds = std::function<bool(std::uint64_t bytes)>;

// The shape of the file whose first bytes are `head`: its first kShapeHeadBytes, or all of it
// when it is shorter.
ShapeOfFile shape_of(std::span<const std::byte> head, const FileHolds& holds);

// The grid of the header at the start of a file of `style` whose first bytes are `head` (as for
// shape_of), if they hold a whole header record whose grid a layer can have (is_layer_grid).
std::optional<LayerGrid> first_grid(std::span<const std::byte> head, Style style);

// The words in which the program and the tools tell a user what the start of a file says:
//
// "record-framed (--style 1) with 20 x 30 cells", with the option that gives the style.
std::string shape_text(const FileShape& shape, const char* style_option);
// "the file looks record-framed (--style 1) with 20 x 30 cells": the hint after a failure met
// with a style or grid given that the file does not seem to hold.
std::string looks_text(const FileShape& shape, const char* style_option);
// "cannot tell the record style: the file starts neither with ...; give the style with --style 1
// (record-framed) or --style 2 (raw)": a file whose shape the rule finds neither.
std::string unknown_style_text(const char* style_option);

}  // namespace finalcon
