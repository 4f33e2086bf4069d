/*
 * Splits the command line into the benchmark's own settings and the arguments left for the
 * benchmark library. Options start from the defaults in Settings, and one given twice keeps its
 * last value, except that a bad --baseline ends the reading at once. The result holds argv's own
 * pointers, so argv must outlive it.
 */
#include "options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace bench {
namespace {

// Matches only where '=' follows the whole name: "--times=5" gives "5", while "--times" alone is
// left for the library. An empty value still counts as a match, and `value` is untouched when
// nothing matches.
bool take_option(const char* arg, const char* name, std::string& value) {
  const std::size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
  value = arg + n + 1;
  return true;
}

}  // namespace

std::optional<CommandLine> read_command_line(int argc, char** argv) {
  CommandLine line;
  Settings& settings = line.settings;
  // The library's Initialize expects the program's name in the first place, as in argv.
  line.rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    std::string v;
    if (take_option(argv[i], "--work", v)) {
      settings.work = v;
    } else if (take_option(argv[i], "--grid", v)) {
      std::sscanf(v.c_str(), "%d,%d,%d", &settings.columns, &settings.rows, &settings.layers);
    } else if (take_option(argv[i], "--times", v)) {
      settings.times = std::stoi(v);
    } else if (take_option(argv[i], "--rounds", v)) {
      settings.rounds = std::stoi(v);
    } else if (take_option(argv[i], "--shapes", v)) {
      settings.shapes = v;
    } else if (take_option(argv[i], "--pairs", v)) {
      settings.pairs = std::stoi(v);
    } else if (take_option(argv[i], "--baseline", v)) {
      struct stat st;
      // The order matters: st is filled before its mode is read, errno is read straight after the
      // call that failed, and a directory, which can pass the X_OK test, is turned away before it.
      const char* fault = v.empty()                      ? "names no program"
                          : stat(v.c_str(), &st) != 0    ? std::strerror(errno)
                          : !S_ISREG(st.st_mode)         ? "is not a program"
                          : access(v.c_str(), X_OK) != 0 ? std::strerror(errno)
                                                         : nullptr;
      if (fault) {
        std::fprintf(stderr, "finalcon_bench: --baseline=%s: %s\n", v.c_str(), fault);
        return std::nullopt;
      }
      settings.baseline = v;
    } else if (std::strcmp(argv[i], "--remove-files") == 0) {
      settings.remove_files = true;
    } else {
      line.rest.push_back(argv[i]);
    }
  }
  return line;
}

}  // namespace bench
