// The cases of the program on files of four grid shapes, layers of 1.6 kB to 640 kB: the program
// and cat FILE > /dev/null in turn (with a baseline build, the program, the baseline and cat),
// round after round, on one file of each shape (record-framed; the smallest shape raw as well);
// then the same with this process, and so every command, pinned to processors 0 and 1. Each runs
// for the settings' pairs. Used from the benchmark's one thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "results.h"
#include "work_files.h"

namespace bench {

// The shapes, each with its number of saved times: files of 0.4 to 0.65 GB.
const std::vector<Shape>& known_shapes();

// The known shapes that `names` names (comma-separated: all, none, or names of known_shapes()), in
// the order of known_shapes(); nothing for a name it does not know.
std::optional<std::vector<Shape>> picked_shapes(const std::string& names);

// Whether the shape has a case of the raw style besides the record-framed one: the smallest.
bool has_raw_case(const Shape& shape);

// Registers the cases of the shapes that settings.shapes names (comma-separated: all, none, or
// names of known_shapes()), running `builds`. Returns false, registering nothing, for a name it
// does not know.
bool register_shape_cases(const Settings& settings, const Builds& builds);

// The shape cases registered, in order, with the runs of those that ran.
const std::vector<ShapeCase>& shape_cases();

}  // namespace bench
