/*
 * Carries a tool's main from its arguments to its exit status. Two try blocks divide the run, so
 * the same ToolError brings the usage and status 2 when `parse` throws it, but the message alone
 * and status 1 when `work` does. Checks of the arguments therefore belong in `parse`, which must
 * leave its results where `work` can find them, since `work` is called with nothing.
 */
#include "frame/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "app/program_arguments.h"
#include "platform/tool_platform.h"

namespace ucntools {
namespace {

constexpr OptionSpec kFrameOptions[] = {{"--help", false, "-h"}, {"--version", false}};

}  // namespace

int run_tool(const ToolText& tool, int argc, char** argv,
             const std::function<void(const CommandLine&)>& parse,
             const std::function<int()>& work) {
  const std::string name = tool.name;
  auto report = [&](const std::string& message) {
    // Flushing first keeps the message after the listing text when both streams go to one
    // terminal.
    std::fflush(stdout);
    write_text(stderr, name + ": " + message + "\n");
  };
  auto wrong_arguments = [&](const std::string& message) {
    report(message);
    write_text(stderr, std::string(tool.usage) + "Try '" + name + " --help'.\n");
    return 2;
  };
  try {
    std::vector<OptionSpec> options(tool.options.begin(), tool.options.end());
    options.insert(options.end(), std::begin(kFrameOptions), std::end(kFrameOptions));
    const CommandLine line =
        parse_command_line(finalcon::command_line_arguments(argc, argv), options);
    // Tested before `parse`, so that --help works without the operands that `parse` may demand.
    if (line.given("--help")) {
      std::fputs(tool.usage, stdout);
      std::fputs(tool.help, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (line.given("--version")) {
      std::printf("%s (finalcon) %s\n", tool.name, UCNTOOLS_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    parse(line);
  } catch (const ToolError& e) {
    return wrong_arguments(e.what());
  } catch (const finalcon::ArgumentError& e) {
    return wrong_arguments(e.what());
  } catch (const std::bad_alloc&) {
    report("not enough memory");
    return 1;
  }
  int status = 0;
  try {
    status = work();
    // What the listing wrote must have reached standard output.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      throw ToolError(std::string("standard output: write failed: ") + std::strerror(errno));
    }
  } catch (const std::bad_alloc&) {
    report("not enough memory");
    return 1;
  } catch (const std::exception& e) {
    report(e.what());
    return 1;
  }
  return status;
}

}  // namespace ucntools
