#include "files/layer_records.h"

namespace finalcon {
namespace {

template <typename T>
Bytes item(T& field) {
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
  const Bytes items[] = {{values, count * kValueBytes}};
  return unit.read(items);
}

Outcome write_layer_header(Unit& unit, const LayerHeader& h) {
  const ConstBytes items[] = {{&h, sizeof h}};
  return unit.write(items);
}

Outcome write_layer_values(Unit& unit, const ConcentrationValue* values, std::size_t count) {
  const ConstBytes items[] = {{values, count * kValueBytes}};
  return unit.write(items);
}

}  // namespace finalcon
