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

bool register_shape_cases(const Settings& settings, const Builds& builds) {
  std::set<std::string> picked;
  std::stringstream names(settings.shapes);
  for (std::string name; std::getline(names, name, ',');) picked.insert(name);
  const bool all = picked.erase("all") > 0;
  const bool none = picked.erase("none") > 0;
  for (const Shape& shape : known_shapes()) {
    if (!(all && !none) && !picked.erase(shape.name())) continue;
    cases.push_back({shape, Style::kRecordFramed, {}, {}, {}});
    if (shape.columns * shape.rows * shape.layers < 40 * 40 * 10) {
      cases.push_back({shape, Style::kRaw, {}, {}, {}});  // the raw style too
    }
  }
  if (!picked.empty()) {
    cases.clear();
    return false;
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ShapeCase& c = cases[i];
    const std::string name = "shape_" + c.shape.name() + "_t" + std::to_string(c.shape.times) +
                             "_style" + std::to_string(style_number(c.style));
    for (const bool pinned : {false, true}) {
      benchmark::RegisterBenchmark(
          (pinned ? name + "_on_two_processors" : name).c_str(),
          [i, pinned, builds](benchmark::State& s) { ShapeRounds(s, cases[i], pinned, builds); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(settings.pairs);
    }
    benchmark::RegisterBenchmark(
        (name + "_command_line").c_str(),
        [i, builds](benchmark::State& s) { CommandLineRounds(s, cases[i], builds); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(settings.pairs);
  }
  return true;
}

const std::vector<ShapeCase>& shape_cases() { return cases; }

}  // namespace bench
