/*
 * Checks restart files by size and header and gathers a line of text for each fault, so that one
 * run shows them all. check and check_layered turn the demand into a Shape for each file, and
 * check_file compares the file with it and with the first header read. passed() is for use after a
 * check that left failures() empty, and it needs that first header to have been read.
 */
#include "pairs/initial_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "format/layer_file_name.h"
#include "frame/tool_error.h"

namespace ucntools {

using finalcon::initial_record_bytes;
using finalcon::kStreamHeaderBytes;
using finalcon::StreamHeader;

namespace {

// A 64-bit real as its shortest decimal text that reads back as the same real.
std::string real64_text(double value) {
  // The shortest form of a 64-bit real takes at most 24 characters, so 40 always suffice. to_chars
  // writes no terminating null, hence the end pointer below.
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The file's bytes from where it stands to its end, passed over.
std::uint64_t bytes_left(InputFile& file) {
  constexpr std::size_t kPart = std::size_t{1} << 30;
  std::uint64_t passed = 0;
  for (;;) {
    const std::size_t got = file.pass(kPart);
    passed += got;
    // A pass shorter than asked marks the end. A rest of exactly 1 GiB takes a second pass that
    // gets 0 bytes.
    if (got < kPart) return passed;
  }
}

// The names of the saved-result fields in which two headers differ: "kstp and totim".
std::string differing_fields(const StreamHeader& a, const StreamHeader& b) {
  std::vector<const char*> names;
  if (a.kstp != b.kstp) names.push_back("kstp");
  if (a.kper != b.kper) names.push_back("kper");
  // The reals are compared as bytes, so 0.0 and -0.0 count as different.
  if (std::memcmp(a.pertim, b.pertim, sizeof a.pertim) != 0) names.push_back("pertim");
  if (std::memcmp(a.totim, b.totim, sizeof a.totim) != 0) names.push_back("totim");
  if (std::memcmp(a.text, b.text, sizeof a.text) != 0) names.push_back("text");
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names come out as "kstp, kper and totim".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

void InitialCheck::check_file(InputFile& file, const std::string& what, const Shape& shape) {
  std::array<std::byte, kStreamHeaderBytes> bytes;
  const std::size_t got = file.read(bytes.data(), bytes.size());
  const std::uint64_t size = got + bytes_left(file);
  if (got < bytes.size()) {
    failures_.push_back(what + std::to_string(size) + " bytes, fewer than the " +
                        std::to_string(kStreamHeaderBytes) + " of a header");
    // Such a file has no header to compare, and `first_` stays as it was, so a later layer can
    // still become the reference.
    return;
  }
  const StreamHeader header = finalcon::stream_header_from(bytes.data());
  // Without a demanded count the header's m1 gives it. A negative m1 counts as 0 cells, which
  // keeps the size sum valid and makes m1 itself fail the comparison below.
  const std::int64_t cells = shape.cells ? *shape.cells : std::max(header.m1, 0);
  const std::uint64_t expected = initial_record_bytes(static_cast<std::uint64_t>(cells));
  // For 600 cells the size must be 52 + 8 x 600 = 4852 bytes. A wrong size does not end the check,
  // so the header's faults are listed too.
  if (size != expected) {
    failures_.push_back(what + std::to_string(size) + " bytes, not the " +
                        std::to_string(expected) + " of a header and " + std::to_string(cells) +
                        " values (52 + 8 x " + std::to_string(cells) + ")");
  }
  const std::int64_t m1 = shape.m1 ? *shape.m1 : cells;
  const std::pair<const char*, std::pair<std::int64_t, std::int64_t>> fields[] = {
      {"m1", {header.m1, m1}}, {"m2", {header.m2, shape.m2}}, {"m3", {header.m3, shape.m3}}};
  for (const auto& [field, values] : fields) {
    if (values.first != values.second) {
      failures_.push_back(what + field + " is " + std::to_string(values.first) + ", not " +
                          std::to_string(values.second));
    }
  }
  // The first whole header becomes the reference even if its own size or shape failed;
  // `first_layer_` records which layer that was, as it need not be layer 1.
  if (!first_) {
    first_ = header;
    first_layer_ = shape.m3;
    first_cells_ = cells;
  } else if (const std::string fields = differing_fields(header, *first_); !fields.empty()) {
    failures_.push_back(what + "header fields differ: another " + fields + " than layer " +
                        std::to_string(first_layer_));
  }
}

void InitialCheck::check(InputFile& file) {
  // With m1 left open, check_file expects it to equal the cell count.
  check_file(file, "", {demand_.cells, std::nullopt, 1, 1});
}

void InitialCheck::check_layered(const std::string& name) {
  const auto layer_cells = static_cast<std::int64_t>(
      finalcon::layer_value_count(demand_.grid.columns, demand_.grid.rows));
  for (std::int64_t layer = 1; layer <= demand_.layers; ++layer) {
    const std::string file_name = finalcon::layered_file_name(name, layer);
    const std::string what = "layer " + std::to_string(layer) + " (" + file_name + "): ";
    // Each layer has its own try, so a missing file becomes one failure and the layers after it
    // are still checked.
    try {
      InputFile file(file_name);
      check_file(file, what, {layer_cells, demand_.grid.columns, demand_.grid.rows, layer});
    } catch (const ToolError& e) {
      // The message names the file already: "NAME: cannot open: TEXT".
      std::string message = e.what();
      // `what` already holds the name; the 2 more characters erased are the colon and the space.
      if (message.starts_with(file_name + ": ")) message.erase(0, file_name.size() + 2);
      failures_.push_back(what + message);
    }
  }
}

std::string InitialCheck::passed() const {
  const std::string time = real64_text(finalcon::total_time(*first_));
  if (!demand_.layered) {
    return "restart file: one record of " + std::to_string(first_cells_) + " cells, time " + time;
  }
  return "restart file: " + std::to_string(demand_.layers) + " layers of " +
         std::to_string(first_cells_) + " cells, time " + time;
}

}  // namespace ucntools
