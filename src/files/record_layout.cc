/*
 * Describes the two records of a concentration file as item lists and hands them to the record
 * functions, which do the framing. Both directions list the header's fields in payload order.
 */
#include "files/record_layout.h"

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

Outcome read_layer_header(Unit& unit, LayerHeader& h) {
  // One item per field lets a short record fill the fields it completes: with 20 payload bytes the
  // first four are set, and header_label, given 4 of its 16, keeps its old value.
  const Bytes items[] = {item(h.header_int1), item(h.header_int2),  item(h.header_int3),
                         item(h.header_real), item(h.header_label), item(h.column_count),
                         item(h.row_count),   item(h.layer_index)};
  return read_record(unit, items);
}

Outcome read_layer_values(Unit& unit, ConcentrationValue* values, std::size_t count) {
  // `values` must have room for `count` values.
  const Bytes items[] = {{values, count * kValueBytes}};
  return read_record(unit, items);
}

Outcome write_layer_header(Unit& unit, const LayerHeader& h) {
  const ConstBytes items[] = {item(h.header_int1), item(h.header_int2),  item(h.header_int3),
                              item(h.header_real), item(h.header_label), item(h.column_count),
                              item(h.row_count),   item(h.layer_index)};
  return write_record(unit, items);
}

Outcome write_layer_values(Unit& unit, const ConcentrationValue* values, std::size_t count) {
  const ConstBytes items[] = {{values, count * kValueBytes}};
  return write_record(unit, items);
}

}  // namespace finalcon
