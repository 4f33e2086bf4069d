#include "scan/pair_walk.h"

#include <cstring>

#include "format/grid_size.h"

namespace finalcon {
namespace {

// The walk asks the processor for the header of the pair this many pairs ahead, so that its bytes
// are on their way while the pairs before it are checked: the walk's time is mostly the wait for
// each header's bytes, which a memory read of pairs far apart cannot hide by itself. Measured on
// layers of 20 x 20: 8 pairs ahead took 5% less time than 4 in the raw style and the same in the
// record-framed one; 16 gained 3% more in the raw style and lost 2 to 3% in the other.
constexpr std::int64_t kPrefetchPairs = 8;

std::int32_t field_at(const unsigned char* bytes) { return length_field_value(bytes); }

// The walk in one layout, so that the pair's geometry and the header's fields are known when the
// walk is compiled and the loop keeps its few registers for the offsets that change.
template <Layout kLayout>
WalkEnd walk_in_layout(const WalkBytes& bytes, const PairShape& shape,
                       std::vector<FinalPair>& pairs, PairHeader& last) {
  constexpr bool framed = record_style(kLayout) == Style::kRecordFramed;
  constexpr std::int64_t field = leading_field_bytes(kLayout);
  constexpr std::size_t header_length = header_bytes(kLayout);
  constexpr std::int64_t header_record = header_record_bytes(kLayout);
  constexpr std::int64_t values_at = regular_values_offset(kLayout);
  const std::int64_t pair_bytes = regular_pair_bytes(kLayout, shape.layer_bytes);
  const unsigned char* const view = bytes.view->data();
  const std::int64_t end = bytes.view->size();
  const std::int64_t buffer_end = bytes.start + static_cast<std::int64_t>(bytes.buffered.size());

  // The walk reads the view's parts (kViewPartBytes) one after another: before it reads beyond
  // the part that begins at `kept`, it gives back every part before the one it reads, so that the
  // pages it has read stay a small part of the process's memory. Every pair is read in the order
  // of its bytes, so that no part is read again once given back.
  std::int64_t kept = bytes.start / kViewPartBytes * kViewPartBytes;
  auto enter = [&](std::int64_t offset) {
    if (offset - kept < kViewPartBytes) return;
    kept = offset / kViewPartBytes * kViewPartBytes;
    bytes.view->release_below(kept);
  };
  // The `n` bytes at `offset` of the view, copied into `into` when they lie in two parts.
  auto view_bytes = [&](std::int64_t offset, std::size_t n,
                        unsigned char* into) -> const unsigned char* {
    enter(offset);
    const std::int64_t next_part = kept + kViewPartBytes;
    if (offset + static_cast<std::int64_t>(n) <= next_part) return view + offset;
    const auto in_this_part = static_cast<std::size_t>(next_part - offset);
    std::memcpy(into, view + offset, in_this_part);
    enter(next_part);
    std::memcpy(into + in_this_part, view + next_part, n - in_this_part);
    return into;
  };
  // The `n` bytes at `offset`: the buffer's where it holds them, else the view's.
  unsigned char joined[kMostHeaderBytes];
  auto bytes_at = [&](std::int64_t offset, std::size_t n) -> const unsigned char* {
    if (offset >= buffer_end) return view_bytes(offset, n, joined);
    const unsigned char* held = bytes.buffered.data() + (offset - bytes.start);
    if (offset + static_cast<std::int64_t>(n) <= buffer_end) return held;
    const auto from_buffer = static_cast<std::size_t>(buffer_end - offset);
    std::memcpy(joined, held, from_buffer);
    const unsigned char* rest = view_bytes(buffer_end, n - from_buffer, joined + from_buffer);
    if (rest != joined + from_buffer) std::memcpy(joined + from_buffer, rest, n - from_buffer);
    return joined;
  };
  auto length_field_is = [&](std::int64_t offset, std::int64_t value) {
    return field_at(bytes_at(offset, kLengthFieldBytes)) == value;
  };

  WalkEnd walked{bytes.start, 0};
  const std::int32_t values_length = framed ? static_cast<std::int32_t>(shape.layer_bytes) : 0;
  // The entered grid, which every header taken must fit.
  const GridSize grid = shape.grid();
  const FinalPair* last_taken = nullptr;
  // From a pair to the header, the values record's leading length field and the trailing length
  // field of the pair kPrefetchPairs ahead, and to the end of that pair.
  const std::int64_t ahead = kPrefetchPairs * pair_bytes;
  const std::int64_t ahead_values = ahead + header_record + field;
  const std::int64_t ahead_end = ahead + pair_bytes;
  while (walked.stop + pair_bytes <= end) {
    const std::int64_t at = walked.stop;
    if (at + ahead_end <= end) {
      const unsigned char* const pair = view + at;
      __builtin_prefetch(pair + ahead);
      __builtin_prefetch(pair + ahead_values);
      __builtin_prefetch(pair + ahead_end - field);
    }
    // The trailing length fields are checked too, although a read never looks at them: a file
    // cut short reads as zeros in its last page, and no length field of a regular pair is zero.
    const bool leading_field = !framed || length_field_is(at, header_length);
    PairHeader taken;
    std::memcpy(taken.bytes, bytes_at(at + field, header_length), header_length);
    if (!leading_field ||
        (framed && !(length_field_is(at + header_record - field, header_length) &&
                     length_field_is(at + header_record, shape.layer_bytes) &&
                     length_field_is(at + pair_bytes - field, shape.layer_bytes)))) {
      break;
    }
    if (!fits_layout_grid(taken, kLayout, grid)) break;
    if (bytes.view->pages_lost()) break;
    FinalPair& found = pairs[static_cast<std::size_t>(layer_of(taken, kLayout))];
    found.values_at = at + values_at;
    found.header_at = at + field;
    found.values_length = values_length;
    found.header = taken;
    last_taken = &found;
    walked.stop += pair_bytes;
    ++walked.pairs;
  }
  if (last_taken != nullptr) last = last_taken->header;
  bytes.view->release_below(walked.stop);
  return walked;
}

}  // namespace

WalkEnd walk_pairs(const WalkBytes& bytes, const PairShape& shape, std::vector<FinalPair>& pairs,
                   PairHeader& last) {
  switch (shape.layout) {
    case Layout::kClassicFramed:
      return walk_in_layout<Layout::kClassicFramed>(bytes, shape, pairs, last);
    case Layout::kClassicRaw:
      return walk_in_layout<Layout::kClassicRaw>(bytes, shape, pairs, last);
    case Layout::kDoubleStream:
      break;
  }
  return walk_in_layout<Layout::kDoubleStream>(bytes, shape, pairs, last);
}

}  // namespace finalcon
