// The double-precision (newer generation) concentration file: its pair header, its values and the
// initial-concentration record that its model reads back.
//
// The file is stream access: no length fields, pairs of a 52-byte header and its values back to
// back. Header payload, the fields as the model writes them:
//   0  kstp    signed 32-bit  the time step (KSTP)
//   4  kper    signed 32-bit  the stress period (KPER)
//   8  pertim  64-bit real    the time in the stress period (PERTIM), moved as its bit pattern
//  16  totim   64-bit real    the simulation time (TOTIM), moved as its bit pattern
//  24  text    16 bytes       the array's name ("CONCENTRATION   ", or "TEMPERATURE     ")
//  40  m1, 44 m2, 48 m3 (signed 32-bit): the array's shape
// Values: m1 x m2 64-bit reals, m1 fastest. The shape by grid: structured NCOL, NROW, layer (one
// pair per layer at each saved time); vertex NCPL, 1, layer; unstructured NODES, 1, 1 (one pair
// per saved time). So a pair fits a grid of `columns` x `rows` cells a layer and `layers`
// layers exactly as a classic header does: m1 = columns, m2 = rows, m3 in 1..layers (an
// unstructured grid is NODES x 1 with one layer). Inactive cells hold 1e30 and dry cells -1e30;
// they are values like every other and are never looked at. Every number is little-endian.
//
// The initial-concentration record that the model reads: one such header (its model checks none
// of kstp..text, nor m1, m2 against its grid) followed by the values, and a file of exactly that
// record: one record of all N cells (layers in order) with m1 = N, m2 = m3 = 1, 52 + 8 N bytes;
// or, layered, one file per layer of 52 + 8 x (cells of a layer) bytes with m1, m2, m3 =
// columns, rows, layer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace finalcon {

inline constexpr std::size_t kStreamHeaderBytes = 52;
inline constexpr std::size_t kStreamValueBytes = 8;
inline constexpr std::size_t kStreamTextBytes = 16;

// Offsets of the stream header's fields in its payload.
namespace stream_field {
inline constexpr std::size_t kKstp = 0;
inline constexpr std::size_t kKper = 4;
inline constexpr std::size_t kPertim = 8;
inline constexpr std::size_t kTotim = 16;
inline constexpr std::size_t kText = 24;
inline constexpr std::size_t kM1 = 40;
inline constexpr std::size_t kM2 = 44;
inline constexpr std::size_t kM3 = 48;
}  // namespace stream_field

// The stream header's fields in payload order; its bytes in memory are the payload's (the reals
// are kept as bytes, so that the struct has no padding), so two headers are equal exactly when
// their payloads are.
struct StreamHeader {
  std::int32_t kstp = 0;
  std::int32_t kper = 0;
  unsigned char pertim[8] = {};
  unsigned char totim[8] = {};
  unsigned char text[kStreamTextBytes] = {};
  std::int32_t m1 = 0;
  std::int32_t m2 = 0;
  std::int32_t m3 = 0;

  bool operator==(const StreamHeader&) const = default;
};
static_assert(offsetof(StreamHeader, kper) == stream_field::kKper);
static_assert(offsetof(StreamHeader, pertim) == stream_field::kPertim);
static_assert(offsetof(StreamHeader, totim) == stream_field::kTotim);
static_assert(offsetof(StreamHeader, text) == stream_field::kText);
static_assert(offsetof(StreamHeader, m1) == stream_field::kM1);
static_assert(offsetof(StreamHeader, m2) == stream_field::kM2);
static_assert(offsetof(StreamHeader, m3) == stream_field::kM3);
static_assert(sizeof(StreamHeader) == kStreamHeaderBytes);

// The header whose kStreamHeaderBytes lie at `payload`.
inline StreamHeader stream_header_from(const void* payload) {
  StreamHeader header;
  std::memcpy(&header, payload, kStreamHeaderBytes);
  return header;
}

// The bit pattern of a stored 64-bit real, and the real.
inline std::uint64_t real64_bits(const unsigned char (&stored)[8]) {
  std::uint64_t bits;
  std::memcpy(&bits, stored, sizeof bits);
  return bits;
}
inline double period_time(const StreamHeader& header) {
  return std::bit_cast<double>(real64_bits(header.pertim));
}
inline double total_time(const StreamHeader& header) {
  return std::bit_cast<double>(real64_bits(header.totim));
}
inline void store_real64_bits(std::uint64_t bits, unsigned char (&stored)[8]) {
  std::memcpy(stored, &bits, sizeof bits);
}

// Whether the text is printable ASCII (blank to tilde) throughout, as every array name is.
inline bool text_is_printable(const StreamHeader& header) {
  for (unsigned char c : header.text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

// The bytes of an initial-concentration record (and file) of `cells` values: the one-record form
// of all N cells, or a layered file of one layer's cells.
inline constexpr std::uint64_t initial_record_bytes(std::uint64_t cells) {
  return kStreamHeaderBytes + kStreamValueBytes * cells;
}

// The header of an initial-concentration record: kstp..text of `last` (the last header read),
// the shape m1, m2, m3 given. The one-record form is initial_header(last, N, 1, 1); a layered
// file's is initial_header(last, columns, rows, layer).
inline StreamHeader initial_header(const StreamHeader& last, std::int32_t m1, std::int32_t m2,
                                   std::int32_t m3) {
  StreamHeader header = last;
  header.m1 = m1;
  header.m2 = m2;
  header.m3 = m3;
  return header;
}

}  // namespace finalcon
