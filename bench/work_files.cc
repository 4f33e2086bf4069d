#include "work_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>

#include "processes.h"

namespace bench {
namespace {

std::string work;

// The files that this run generated or used, for remove_used_files.
std::set<std::string> files_used;

// The files whose pages this run has put in the page cache by reading them.
std::set<std::string> files_read;

// The name of the file of `shape` in `layout`: a classic file's ends in its style's number
// ("-s1.ucn"), the double stream's in "-double.ucn".
std::string data_file(const Shape& shape, Layout layout) {
  std::string name = work + "/grid" + shape.name() + "-t" + std::to_string(shape.times);
  if (is_classic(layout)) {
    name += "-s";
    name += std::to_string(style_number(record_style(layout)));
  } else {
    name += "-double";
  }
  return name + ".ucn";
}

// Generates the file unless a file of the right size is there.
void make_data_file(const Shape& shape, Layout layout) {
  const std::string name = data_file(shape, layout);
  files_used.insert(name);
  struct stat st;
  if (stat(name.c_str(), &st) == 0 && st.st_size == shape.file_bytes(layout)) return;
  struct statvfs disk;
  const std::int64_t needed = shape.file_bytes(layout) + (std::int64_t{1} << 30);
  if (statvfs(work.c_str(), &disk) != 0 ||
      static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize) <
          needed) {
    throw std::runtime_error("not enough room in " + work + " for " + name);
  }
  std::vector<std::string> command = {UCNGEN_PROGRAM};
  if (is_classic(layout)) {
    command.insert(command.end(), {"--style", std::to_string(style_number(record_style(layout)))});
  } else {
    command.insert(command.end(), {"--layout", "double"});
  }
  command.insert(command.end(), {std::to_string(shape.columns), std::to_string(shape.rows),
                                 std::to_string(shape.layers), std::to_string(shape.times), name});
  finish(spawn(Child(command)));
}

// Warms the page cache with the file, dropping its cached pages first the first time in a run.
void read_once(const std::string& name) {
  // insert reports true only for a name not yet in the set, so the drop happens once per file and
  // run.
  if (files_read.insert(name).second) {
    const int fd = open(name.c_str(), O_RDONLY);
    // fdatasync must come first: POSIX_FADV_DONTNEED leaves dirty pages in the cache.
    if (fd < 0 || fdatasync(fd) != 0 || posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
      throw std::runtime_error("cannot drop the cached pages of " + name);
    }
    close(fd);
  }
  // Runs on every call, bringing back pages evicted since the last one.
  Child cat({"/bin/cat", name}, "", "/dev/null");
  finish(spawn(cat));
}

}  // namespace

void use_work_directory(const std::string& directory) {
  work = directory;
  mkdir(work.c_str(), 0755);
}

std::string work_file(const std::string& leaf) {
  const std::string name = work + "/" + leaf;
  files_used.insert(name);
  return name;
}

std::string ready_data_file(const Shape& shape, Layout layout) {
  make_data_file(shape, layout);
  const std::string name = data_file(shape, layout);
  read_once(name);
  return name;
}

std::string ready_data_file(const Shape& shape, Style style) {
  return ready_data_file(shape, layout_of(style));
}

std::string answers_file(const std::string& input, Style style, const Shape& shape) {
  const std::string name = work_file("answers-" + std::to_string(style_number(style)) + "-" +
                                     std::to_string(std::hash<std::string>{}(input)) + ".txt");
  const std::string out = work_file("out.ucn");
  // The temporary stream closes at the end of this statement, so the answers are written out
  // before the name is returned.
  std::ofstream(name) << input << "\n"
                      << style_number(style) << "\n"
                      << out << "\n"
                      << shape.columns << " " << shape.rows << " " << shape.layers << "\n";
  return name;
}

Builds builds_to_run(const std::string& baseline) {
  if (baseline.empty()) return {FINALCON_PROGRAM, ""};
  const Builds copies = {work_file("finalcon-new"), work_file("finalcon-baseline")};
  for (const auto& [from, to] : {std::pair{FINALCON_PROGRAM, copies.program},
                                 std::pair{baseline.c_str(), copies.baseline}}) {
    // Without the old file, cp creates a new one instead of overwriting it in place.
    unlink(to.c_str());
    finish(spawn(Child({"/bin/cp", "--", from, to})));
  }
  return copies;
}

void settle() {
  const int fd = open(work.c_str(), O_RDONLY | O_DIRECTORY);
  // syncfs covers the whole file system that holds the directory.
  if (fd < 0 || syncfs(fd) != 0) throw std::runtime_error("syncfs of the work directory failed");
  close(fd);
}

void remove_used_files() {
  // A recorded name may have no file; unlink then just fails.
  for (const std::string& name : files_used) unlink(name.c_str());
}

}  // namespace bench
