#include "pairs/listing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "format/layer_header.h"

namespace ucntools {

using finalcon::kValueBytes;
using finalcon::LayerHeader;
using finalcon::saved_time;
using finalcon::value_at;
namespace {

// The label in quotes, bytes outside printable ASCII (and quote and backslash) as \xNN.
std::string quoted_label(const LayerHeader& h) {
  std::string text = "\"";
  for (unsigned char byte : h.header_label) {
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  return text + "\"";
}

}  // namespace

void print_summary_headings(std::FILE* out) {
  std::fprintf(out, "%6s %8s %8s %8s %15s  %-20s %6s %6s %6s %15s %15s %15s\n", "pair", "ntrans",
               "kstp", "kper", "time", "label", "cols", "rows", "layer", "min", "max", "mean");
}

void print_summary_line(std::FILE* out, std::int64_t pair, const LayerHeader& h,
                        std::span<const std::byte> values) {
  float low = INFINITY, high = -INFINITY;
  double sum = 0.0;
  std::size_t counted = 0;
  for (std::size_t at = 0; at < values.size(); at += kValueBytes) {
    const float v = std::bit_cast<float>(value_at(values.data() + at));
    if (std::isnan(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
    ++counted;
  }
  std::fprintf(out, "%6lld %8d %8d %8d %15.7E  %-20s %6d %6d %6d", static_cast<long long>(pair),
               transport_step(h), time_step(h), stress_period(h),
               static_cast<double>(saved_time(h)), quoted_label(h).c_str(), h.column_count,
               h.row_count, h.layer_index);
  if (counted == 0) {
    std::fprintf(out, " %15s %15s %15s\n", "-", "-", "-");
  } else {
    std::fprintf(out, " %15.7E %15.7E %15.7E\n", static_cast<double>(low),
                 static_cast<double>(high), sum / static_cast<double>(counted));
  }
}

void print_listing_header(std::FILE* out, const LayerHeader& h) {
  std::fprintf(out, "header %d %d %d %08X ", transport_step(h), time_step(h), stress_period(h),
               h.header_real);
  for (unsigned char byte : h.header_label) std::fprintf(out, "%02X", byte);
  std::fprintf(out, " %d %d %d\n", h.column_count, h.row_count, h.layer_index);
}

void print_listing_rows(std::FILE* out, std::span<const std::byte> values, std::int32_t columns,
                        std::int32_t rows) {
  const std::size_t row_bytes = static_cast<std::size_t>(std::max(columns, 0)) * kValueBytes;
  const std::byte* at = values.data();
  for (std::int32_t row = 0; row < rows; ++row) {
    std::fputs("row", out);
    for (const std::byte* end = at + row_bytes; at < end; at += kValueBytes) {
      std::fprintf(out, " %08X", value_at(at));
    }
    std::fputc('\n', out);
  }
}

}  // namespace ucntools
