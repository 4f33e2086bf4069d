/*
 * Describes each header or block of values as a list of memory runs and passes the list to the
 * unit in one call, whose outcome goes back unchanged. Reads split a header into one run per
 * field, while writes send it as a single run.
 */
#include "files/layer_records.h"

namespace finalcon {
namespace {

template <typename T>
Bytes item(T& field) {
  // Points at the field itself, so the unit fills it in place.
  return {&field, sizeof field};
}

template <typename T>
ConstBytes item(const T& field) {
  return {&field, sizeof field};
}

}  // namespace

// The header's fields are items of their own, so that a read that fails part way changes only
// the fields it completed.
Outcome read_layer_header(Unit& unit, LayerHeader& h, RecordPlace* place) {
  const Bytes items[] = {item(h.header_int1), item(h.header_int2),  item(h.header_int3),
                         item(h.header_real), item(h.header_label), item(h.column_count),
                         item(h.row_count),   item(h.layer_index)};
  return unit.read(items, place);
}

Outcome read_layer_values(Unit& unit, ConcentrationValue* values, std::size_t count) {
  // The caller's buffer must hold `count` values: 100 of them, at 32 bits each, take 400 bytes.
  const Bytes items[] = {{values, count * kValueBytes}};
  return unit.read(items);
}

Outcome write_layer_header(Unit& unit, const LayerHeader& h) {
  // The struct goes out as it lies in memory, so its fields must stay in record order with no
  // padding between them.
  const ConstBytes items[] = {{&h, sizeof h}};
  return unit.write(items);
}

Outcome write_layer_values(Unit& unit, const ConcentrationValue* values, std::size_t count) {
  const ConstBytes items[] = {{values, count * kValueBytes}};
  return unit.write(items);
}

Outcome read_pair_header(Unit& unit, Layout layout, PairHeader& header, RecordPlace* place) {
  unsigned char* const b = header.bytes;
  if (is_classic(layout)) {
    using namespace header_field;
    const Bytes items[] = {{b + kInt1, 4},
                           {b + kInt2, 4},
                           {b + kInt3, 4},
                           {b + kReal, 4},
                           {b + kLabel, kLabelBytes},
                           {b + kColumnCount, 4},
                           {b + kRowCount, 4},
                           {b + kLayerIndex, 4}};
    return unit.read(items, place);
  }
  using namespace stream_field;
  // Here two fields are 8 bytes wide and five are 4, so the numbers take 36 bytes beside the text.
  const Bytes items[] = {{b + kKstp, 4},
                         {b + kKper, 4},
                         {b + kPertim, 8},
                         {b + kTotim, 8},
                         {b + kText, kStreamTextBytes},
                         {b + kM1, 4},
                         {b + kM2, 4},
                         {b + kM3, 4}};
  return unit.read(items, place);
}

// The size is in bytes, not in values as in read_layer_values(), so the width of a value does not
// matter here.
Outcome read_values_bytes(Unit& unit, void* values, std::size_t bytes) {
  const Bytes items[] = {{values, bytes}};
  return unit.read(items);
}

Outcome write_values_bytes(Unit& unit, const void* values, std::size_t bytes) {
  const ConstBytes items[] = {{values, bytes}};
  return unit.write(items);
}

Outcome write_stream_header(Unit& unit, const StreamHeader& header) {
  const ConstBytes items[] = {{&header, sizeof header}};
  return unit.write(items);
}

}  // namespace finalcon
