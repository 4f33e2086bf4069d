/*
 * Keeps a set of layer indexes as runs that neither overlap nor touch, so a lookup has to examine
 * one run only. add_run keeps that rule by merging; within may write its runs directly, because
 * clipping separate runs leaves them separate.
 */
#include "pairs/layer_list.h"

#include <algorithm>
#include <iterator>

namespace ucntools {

void LayerList::add(std::int64_t layer) { add_run(layer, layer); }

// Adds the run `first` to `last` to those of the list, joining it with the runs it touches or
// overlaps.
void LayerList::add_run(std::int64_t first, std::int64_t last) {
  auto at = runs_.upper_bound(first);
  // The run before counts as touching even when it ends just below `first`: with 1-3 held, adding
  // 4 starts from that run.
  if (at != runs_.begin() && std::prev(at)->second + 1 >= first) at = std::prev(at);
  const bool touches = at != runs_.end() && at->first <= last + 1;
  // Only a run that would stand alone is refused at the limit; one that touches another never
  // raises the number of runs.
  if (!touches && runs_.size() >= kMostRuns) {
    others_ = true;
    return;
  }
  // One addition can close a gap: 4 added to 1-3 and 5-6 leaves the single run 1-6.
  while (at != runs_.end() && at->first <= last + 1) {
    first = std::min(first, at->first);
    last = std::max(last, at->second);
    at = runs_.erase(at);
  }
  runs_[first] = last;
}

bool LayerList::contains(std::int64_t layer) const {
  auto after = runs_.upper_bound(layer);
  return after != runs_.begin() && std::prev(after)->second >= layer;
}

std::string LayerList::text() const {
  std::string text;
  for (const auto& [first, last] : runs_) {
    if (!text.empty()) text += ", ";
    text += std::to_string(first);
    if (last != first) {
      text += '-';
      text += std::to_string(last);
    }
  }
  if (others_) text += ", and others";
  return text;
}

std::int64_t LayerList::count() const {
  std::int64_t count = 0;
  for (const auto& [first, last] : runs_) count += last - first + 1;
  return count;
}

LayerList LayerList::within(std::int64_t first, std::int64_t last) const {
  LayerList part;
  for (const auto& [from, to] : runs_) {
    if (to >= first && from <= last) part.runs_[std::max(from, first)] = std::min(to, last);
  }
  return part;
}

LayerList LayerList::missing(std::int64_t first, std::int64_t last) const {
  LayerList gaps;
  // `next` is the lowest index not yet accounted for. For "1-3, 5" in 1 to 6 it goes 1, 4, 6,
  // which gives the gaps 4 and 6.
  std::int64_t next = first;
  for (const auto& [from, to] : within(first, last).runs_) {
    if (from > next) gaps.add_run(next, from - 1);
    next = to + 1;
  }
  if (next <= last) gaps.add_run(next, last);
  return gaps;
}

}  // namespace ucntools
