// The layer indexes that a file holds, as a list of runs: a listing's last line and the restart
// check name them so ("1-3, 5"), so that a missing layer shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace ucntools {

class LayerList {
 public:
  void add(std::int64_t layer);
  bool contains(std::int64_t layer) const;
  // The indexes in ascending order, runs of consecutive ones as FIRST-LAST: "1-3, 5, 7-8".
  // Memory stays bounded whatever a file holds: indexes that would make more than kMostRuns runs
  // are left out, and the text then ends ", and others".
  std::string text() const;
  bool empty() const { return runs_.empty(); }
  // The number of distinct indexes (of those kept), and the highest index (the list not empty).
  std::int64_t count() const;
  std::int64_t highest() const { return runs_.rbegin()->second; }
  // The indexes from `first` to `last` that this list holds, and those that it lacks.
  LayerList within(std::int64_t first, std::int64_t last) const;
  LayerList missing(std::int64_t first, std::int64_t last) const;

  static constexpr std::size_t kMostRuns = 1000;

 private:
  void add_run(std::int64_t first, std::int64_t last);

  // Runs by their first index, each to its last.
  std::map<std::int64_t, std::int64_t> runs_;
  bool others_ = false;
};

}  // namespace ucntools
