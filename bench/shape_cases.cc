#include "shape_cases.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <set>
#include <sstream>

#include "in_turn.h"
#include "pinning.h"
#include "work_files.h"

namespace bench {
namespace {

std::vector<ShapeCase> cases;

// One round per iteration on the file of the case. With `pinned` this process keeps itself, and
// so every command, on processors 0 and 1: a machine of two processors, on which cat would have
// those two as well.
void ShapeRounds(benchmark::State& state, ShapeCase& c, bool pinned, const Builds& builds) {
  const std::string in = ready_data_file(c.shape, c.style);
  // The convert cases before leave their last file to be written back: the rounds start after it.
  settle();
  std::optional<PinnedToTwo> pin;
  if (pinned && !pin_to_two(pin, state)) return;
  const std::string a = answers_file(in, c.style, c.shape);
  InTurn(a, builds, Child({"/bin/cat", in}, "", "/dev/null")).rounds(state, pinned ? c.two : c.all);
}

// One round per iteration: the command-line form, the dialogue on the same file and answers, and
// cat FILE, in turn. Both forms write the same restart file.
void CommandLineRounds(benchmark::State& state, ShapeCase& c, const Builds& builds) {
  const std::string in = ready_data_file(c.shape, c.style);
  settle();
  const std::string a = answers_file(in, c.style, c.shape);
  InTurn(Child({builds.program, "--quiet", in, work_file("out.ucn")}, "", "/dev/null"),
         Child({builds.program}, a, "/dev/null"), Child({"/bin/cat", in}, "", "/dev/null"))
      .rounds(state, c.command_line);
}

}  // namespace

const std::vector<Shape>& known_shapes() {
  static const std::vector<Shape> shapes = {
      {20, 20, 3, 100000}, {40, 40, 10, 10000}, {100, 100, 5, 2000}, {400, 400, 10, 100}};
  return shapes;
}

std::optional<std::vector<Shape>> picked_shapes(const std::string& names) {
  std::set<std::string> picked;
  std::stringstream list(names);
  for (std::string name; std::getline(list, name, ',');) picked.insert(name);
  const bool all = picked.erase("all") > 0;
  const bool none = picked.erase("none") > 0;
  std::vector<Shape> shapes;
  for (const Shape& shape : known_shapes()) {
    if ((all && !none) || picked.erase(shape.name())) shapes.push_back(shape);
  }
  if (!picked.empty()) return std::nullopt;
  return shapes;
}

bool has_raw_case(const Shape& shape) {
  return shape.columns * shape.rows * shape.layers < 40 * 40 * 10;
}

bool register_shape_cases(const Settings& settings, const Builds& builds) {
  const std::optional<std::vector<Shape>> shapes = picked_shapes(settings.shapes);
  if (!shapes) return false;
  for (const Shape& shape : *shapes) {
    cases.push_back({shape, Style::kRecordFramed, {}, {}, {}});
    if (has_raw_case(shape)) cases.push_back({shape, Style::kRaw, {}, {}, {}});
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ShapeCase& c = cases[i];
    const std::string name = "shape_" + c.shape.name() + "_t" + std::to_string(c.shape.times) +
                             "_style" + std::to_string(style_number(c.style));
    for (const bool pinned : {false, true}) {
      register_rounds(
          pinned ? name + "_on_two_processors" : name, settings.pairs,
          [i, pinned, builds](benchmark::State& s) { ShapeRounds(s, cases[i], pinned, builds); });
    }
    register_rounds(name + "_command_line", settings.pairs,
                    [i, builds](benchmark::State& s) { CommandLineRounds(s, cases[i], builds); });
  }
  return true;
}

const std::vector<ShapeCase>& shape_cases() { return cases; }

}  // namespace bench
