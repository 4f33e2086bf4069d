// The tests' own builder and reader of the double-precision (newer generation) concentration file
// and of the initial-concentration record its model reads, written from the layout's table and
// not from the program's code: every offset and size below is a literal of that table.
//
//   0 KSTP int32, 4 KPER int32, 8 PERTIM float64, 16 TOTIM float64, 24 TEXT 16 chars,
//   40 M1 int32, 44 M2 int32, 48 M3 int32, then 8 x M1 x M2 bytes of float64 values, M1
//   fastest; no length fields; little-endian.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace finalcon::testing {

struct StreamFields {
  std::int32_t kstp = 1, kper = 1;
  std::uint64_t pertim_bits = std::bit_cast<std::uint64_t>(1.0);
  std::uint64_t totim_bits = std::bit_cast<std::uint64_t>(1.0);
  std::string text = "CONCENTRATION   ";
  std::int32_t m1 = 3, m2 = 2, m3 = 1;
  bool operator==(const StreamFields&) const = default;
};

inline std::string le32(std::int32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i)
    b[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
  return b;
}
inline std::string le64(std::uint64_t v) {
  std::string b(8, '\0');
  for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  return b;
}
inline std::int32_t le32_at(const std::string& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) throw std::out_of_range("no int32 at " + std::to_string(at));
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<std::int32_t>(v);
}
inline std::uint64_t le64_at(const std::string& bytes, std::size_t at) {
  if (at + 8 > bytes.size()) throw std::out_of_range("no float64 at " + std::to_string(at));
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The header saved at a numbered time: the time shows in every field but the shape.
inline StreamFields stream_saved(std::int32_t time, std::int32_t m1, std::int32_t m2,
                                 std::int32_t m3) {
  StreamFields h;
  h.kstp = time;
  h.kper = 100 + time;
  h.pertim_bits = std::bit_cast<std::uint64_t>(0.5 * time);
  h.totim_bits = std::bit_cast<std::uint64_t>(10.0 * time);
  h.text = "CONC T" + std::to_string(time);
  h.m1 = m1;
  h.m2 = m2;
  h.m3 = m3;
  return h;
}

// The 52 header bytes; a text shorter than 16 is padded with blanks.
inline std::string stream_header_bytes(const StreamFields& h) {
  std::string text = h.text;
  text.resize(16, ' ');
  const std::string b = le32(h.kstp) + le32(h.kper) + le64(h.pertim_bits) + le64(h.totim_bits) +
                        text + le32(h.m1) + le32(h.m2) + le32(h.m3);
  if (b.size() != 52) throw std::logic_error("stream header of " + std::to_string(b.size()));
  return b;
}

// `count` 64-bit values whose bit patterns are seed, seed+1, ...
inline std::string stream_values(std::size_t count, std::uint64_t seed) {
  std::string b;
  for (std::size_t i = 0; i < count; ++i) b += le64(seed + i);
  return b;
}

// A pair: the header and m1 x m2 values from `seed`.
inline std::string stream_pair(const StreamFields& h, std::uint64_t seed) {
  return stream_header_bytes(h) +
         stream_values(static_cast<std::size_t>(h.m1) * static_cast<std::size_t>(h.m2), seed);
}

// The header at `at` of a file's bytes, read by the table.
inline StreamFields stream_header_at(const std::string& bytes, std::size_t at) {
  StreamFields h;
  h.kstp = le32_at(bytes, at + 0);
  h.kper = le32_at(bytes, at + 4);
  h.pertim_bits = le64_at(bytes, at + 8);
  h.totim_bits = le64_at(bytes, at + 16);
  if (at + 40 > bytes.size()) throw std::out_of_range("no text");
  h.text = bytes.substr(at + 24, 16);
  h.m1 = le32_at(bytes, at + 40);
  h.m2 = le32_at(bytes, at + 44);
  h.m3 = le32_at(bytes, at + 48);
  return h;
}

// An initial-concentration file read by its model's rule: exactly one record of 52 + 8 N bytes;
// its header and its N values' bit patterns. Throws when the size is not that of N values.
struct InitialFile {
  StreamFields header;
  std::vector<std::uint64_t> values;
};
inline InitialFile read_initial_file(const std::string& bytes, std::size_t cells) {
  if (bytes.size() != 52 + 8 * cells) {
    throw std::runtime_error("Unexpected file size: " + std::to_string(bytes.size()) +
                             " bytes for " + std::to_string(cells) + " cells");
  }
  InitialFile f;
  f.header = stream_header_at(bytes, 0);
  for (std::size_t i = 0; i < cells; ++i) f.values.push_back(le64_at(bytes, 52 + 8 * i));
  return f;
}

}  // namespace finalcon::testing
