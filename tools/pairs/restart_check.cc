/*
 * Gathers facts about a concentration file pair by pair, then words the verdict on whether it is a
 * restart file. Each pair added updates the sets of layers seen and repeated, and the first pair
 * out of order and the first whose header strays from pair 1 are kept for the messages. The
 * failures are meaningful once the last pair is in, since gaps depend on the whole set.
 */
#include "pairs/restart_check.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "format/layer_header.h"

namespace ucntools {

using finalcon::LayerHeader;
using finalcon::saved_time;

namespace {

// The first seven header fields: all but the layer index.
constexpr std::size_t kCarriedBytes = finalcon::header_field::kLayerIndex;

// The names of the carried fields in which two headers differ: "ntrans, kper and time".
std::string differing_fields(const LayerHeader& a, const LayerHeader& b) {
  std::vector<const char*> names;
  if (transport_step(a) != transport_step(b)) names.push_back("ntrans");
  if (time_step(a) != time_step(b)) names.push_back("kstp");
  if (stress_period(a) != stress_period(b)) names.push_back("kper");
  if (a.header_real != b.header_real) names.push_back("time");
  if (std::memcmp(a.header_label, b.header_label, sizeof a.header_label) != 0) {
    names.push_back("label");
  }
  if (a.column_count != b.column_count) names.push_back("columns");
  if (a.row_count != b.row_count) names.push_back("rows");
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

std::string plural(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// to_chars writes no terminating null, so the returned end gives the length; the shortest form of
// a 32-bit real fits well within 32 characters.
std::string real_text(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void RestartCheck::add(const PairAt& pair) {
  const std::int32_t layer = pair.layer();
  ++pairs_;
  // Asked before the layer joins the set, or every pair would count as a repeat.
  if (layers_.contains(layer)) repeated_.add(layer);
  layers_.add(layer);
  if (!first_) {
    first_ = pair;
  } else {
    // An equal layer is out of order too: with layers 1, 2, 2, pair 3 is noted here as well as
    // among the repeats. The layer before it is saved because previous_layer_ moves on.
    if (!out_of_order_ && layer <= previous_layer_) {
      out_of_order_ = pair;
      before_out_of_order_ = previous_layer_;
    }
    // Compared with pair 1, not the pair before, so a lasting change keeps counting: of five pairs
    // with a new time from pair 3 on, three differ.
    if (!std::ranges::equal(pair.payload().first(kCarriedBytes),
                            first_->payload().first(kCarriedBytes))) {
      if (!differing_) differing_ = pair;
      ++differing_pairs_;
    }
  }
  previous_layer_ = layer;
}

std::vector<std::string> RestartCheck::failures() const {
  std::vector<std::string> lines;
  if (pairs_ == 0) {
    lines.push_back("no pairs: a restart file holds one pair for each layer");
    return lines;
  }
  // Without a demanded number the highest layer is the limit, and 0 when every index is below 1.
  // With 3 demanded and layers 1, 2 and 4 held, layer 4 is beyond and layer 3 missing.
  const std::int64_t last = demanded_ ? *demanded_ : std::max<std::int64_t>(layers_.highest(), 0);
  if (const LayerList below = layers_.within(INT32_MIN, 0); !below.empty()) {
    lines.push_back("layer indexes below 1: " + below.text());
  }
  if (const LayerList beyond = layers_.within(last + 1, INT32_MAX); !beyond.empty()) {
    lines.push_back("layers beyond the " + std::to_string(last) + " demanded: " + beyond.text());
  }
  if (const LayerList gaps = layers_.missing(1, last); !gaps.empty()) {
    lines.push_back("layers missing: " + gaps.text() + " (the file holds " + layers_.text() + ")");
  }
  if (!repeated_.empty()) {
    lines.push_back("more than one pair for layers " + repeated_.text() + " (" +
                    plural(pairs_, "pair", "pairs") + " for " +
                    plural(layers_.count(), "layer", "layers") + ")");
  }
  if (out_of_order_) {
    lines.push_back("layers out of ascending order: pair " + std::to_string(out_of_order_->number) +
                    " holds layer " + std::to_string(out_of_order_->layer()) + " after layer " +
                    std::to_string(before_out_of_order_));
  }
  if (differing_) {
    lines.push_back("header fields differ: pair " + std::to_string(differing_->number) +
                    " has another " + differing_fields(differing_->classic(), first_->classic()) +
                    " than pair 1 (" + std::to_string(differing_pairs_) + " of " +
                    plural(pairs_, "pair", "pairs") + " differ)");
  }
  return lines;
}

// Call it only when failures() is empty: that ensures a first pair, which is read here unchecked.
std::string RestartCheck::passed() const {
  return "restart file: " + plural(layers_.count(), "layer", "layers") + ", time " +
         real_text(saved_time(first_->classic()));
}

}  // namespace ucntools
