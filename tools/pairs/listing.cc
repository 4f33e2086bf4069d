/*
 * Prints the pairs of both layouts as text, the type of the header choosing the overload. The
 * values come as raw bytes and must be whole values of that layout's size. Headings and summary
 * lines repeat the same column widths in separate format strings, so a change to one needs the
 * same change in the other. The summary lines leave their end to print_statistics, which writes
 * the last three columns and the newline.
 */
#include "pairs/listing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "format/layer_header.h"
#include "format/stream_header.h"

namespace ucntools {

using finalcon::kStreamValueBytes;
using finalcon::kValueBytes;
using finalcon::LayerHeader;
using finalcon::saved_time;
using finalcon::StreamHeader;
using finalcon::value_at;
namespace {

// The value of an inactive cell; a dry cell holds its negative.
constexpr double kInactive = 1e30;

// The label in quotes, bytes outside printable ASCII (and quote and backslash) as \xNN.
std::string quoted_label(std::span<const unsigned char> label) {
  // A zero byte becomes \x00, so the result holds no null and c_str() gives the callers the whole
  // label. A plain 16-byte label takes 18 of the 20 columns; a single escape makes it 21 and
  // shifts the rest of the line.
  std::string text = "\"";
  for (unsigned char byte : label) {
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      // Room for the backslash, the x, two digits and the terminating null.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  return text + "\"";
}

// The minimum, maximum and mean at the end of a summary line; dashes when no value counted.
void print_statistics(std::FILE* out, std::size_t counted, double low, double high, double sum) {
  // Without this case the infinities that the callers start from would be printed, and the mean
  // would divide by zero.
  if (counted == 0) {
    std::fprintf(out, " %15s %15s %15s\n", "-", "-", "-");
  } else {
    std::fprintf(out, " %15.7E %15.7E %15.7E\n", low, high, sum / static_cast<double>(counted));
  }
}

}  // namespace

void print_summary_headings(std::FILE* out) {
  std::fprintf(out, "%6s %8s %8s %8s %15s  %-20s %6s %6s %6s %15s %15s %15s\n", "pair", "ntrans",
               "kstp", "kper", "time", "label", "cols", "rows", "layer", "min", "max", "mean");
}

void print_summary_line(std::FILE* out, std::int64_t pair, const LayerHeader& h,
                        std::span<const std::byte> values) {
  // Opposite infinities let the first value counted replace both.
  float low = INFINITY, high = -INFINITY;
  // Summing in double keeps the mean of many 32-bit values from losing digits or overflowing.
  double sum = 0.0;
  std::size_t counted = 0;
  for (std::size_t at = 0; at < values.size(); at += kValueBytes) {
    const float v = std::bit_cast<float>(value_at(values.data() + at));
    // A single NaN would turn the sum, and so the mean, into NaN.
    if (std::isnan(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
    ++counted;
  }
  std::fprintf(out, "%6lld %8d %8d %8d %15.7E  %-20s %6d %6d %6d", static_cast<long long>(pair),
               transport_step(h), time_step(h), stress_period(h),
               static_cast<double>(saved_time(h)), quoted_label(h.header_label).c_str(),
               h.column_count, h.row_count, h.layer_index);
  print_statistics(out, counted, low, high, sum);
}

void print_listing_header(std::FILE* out, const LayerHeader& h) {
  std::fprintf(out, "header %d %d %d %08X ", transport_step(h), time_step(h), stress_period(h),
               h.header_real);
  for (unsigned char byte : h.header_label) std::fprintf(out, "%02X", byte);
  std::fprintf(out, " %d %d %d\n", h.column_count, h.row_count, h.layer_index);
}

void print_listing_rows(std::FILE* out, std::span<const std::byte> values, std::size_t value_bytes,
                        std::int32_t columns, std::int32_t rows) {
  // A negative column count is taken as 0 before the cast, which would otherwise make it a huge
  // size; each row then prints as a bare "row".
  const std::size_t row_bytes = static_cast<std::size_t>(std::max(columns, 0)) * value_bytes;
  const std::byte* at = values.data();
  // `at` runs on from row to row and is never reset: with 3 columns of 4 bytes, row 1 starts at
  // byte 12. The bound is the row's length and not the end of `values`, which must therefore hold
  // all rows.
  for (std::int32_t row = 0; row < rows; ++row) {
    std::fputs("row", out);
    for (const std::byte* end = at + row_bytes; at < end; at += value_bytes) {
      if (value_bytes == kStreamValueBytes) {
        std::uint64_t bits;
        // Copied because the bytes need not be aligned for a 64-bit integer.
        std::memcpy(&bits, at, sizeof bits);
        std::fprintf(out, " %016llX", static_cast<unsigned long long>(bits));
      } else {
        std::fprintf(out, " %08X", value_at(at));
      }
    }
    std::fputc('\n', out);
  }
}

void print_stream_summary_headings(std::FILE* out) {
  std::fprintf(out, "%6s %8s %8s %15s %15s  %-20s %8s %6s %6s %8s %8s %15s %15s %15s\n", "pair",
               "kstp", "kper", "pertim", "totim", "text", "m1", "m2", "m3", "inactive", "dry",
               "min", "max", "mean");
}

void print_summary_line(std::FILE* out, std::int64_t pair, const StreamHeader& h,
                        std::span<const std::byte> values) {
  double low = INFINITY, high = -INFINITY, sum = 0.0;
  std::size_t counted = 0, inactive = 0, dry = 0;
  for (std::size_t at = 0; at < values.size(); at += kStreamValueBytes) {
    double v;
    std::memcpy(&v, values.data() + at, sizeof v);
    // Both marks are matched exactly and before the statistics, where they would swamp the minimum
    // or maximum. A 32-bit 1e30 widened to 64 bits is a different number and counts as an ordinary
    // value.
    if (v == kInactive) {
      ++inactive;
    } else if (v == -kInactive) {
      // A NaN falls through all three branches, so the inactive, dry and counted cells can add up
      // to fewer than the layer holds.
      ++dry;
    } else if (!std::isnan(v)) {
      low = std::min(low, v);
      high = std::max(high, v);
      sum += v;
      ++counted;
    }
  }
  std::fprintf(out, "%6lld %8d %8d %15.7E %15.7E  %-20s %8d %6d %6d %8zu %8zu",
               static_cast<long long>(pair), h.kstp, h.kper, period_time(h), total_time(h),
               quoted_label(h.text).c_str(), h.m1, h.m2, h.m3, inactive, dry);
  print_statistics(out, counted, low, high, sum);
}

void print_listing_header(std::FILE* out, const StreamHeader& h) {
  // Bit patterns show differences that rounded decimals would hide. The casts match %llX on
  // platforms where the 64-bit type is unsigned long.
  std::fprintf(out, "header %d %d %016llX %016llX ", h.kstp, h.kper,
               static_cast<unsigned long long>(finalcon::real64_bits(h.pertim)),
               static_cast<unsigned long long>(finalcon::real64_bits(h.totim)));
  for (unsigned char byte : h.text) std::fprintf(out, "%02X", byte);
  std::fprintf(out, " %d %d %d\n", h.m1, h.m2, h.m3);
}

}  // namespace ucntools
