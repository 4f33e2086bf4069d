// Finalcon: extracts the final concentration array of every layer from a concentration file into
// a restart file. Without arguments the whole run is asked on the console; `finalcon [OPTIONS]
// IN OUT` runs the same extraction from the command line.

#include "app/command_run.h"
#include "app/program_arguments.h"
#include "app/run.h"
#include "console/standard_streams.h"

int main(int argc, char** argv) {
  finalcon::hold_standard_streams();
  const std::vector<std::string> arguments = finalcon::command_line_arguments(argc, argv);
  if (!arguments.empty()) {
    return finalcon::run_command_line(arguments, finalcon::process_streams(),
                                      finalcon::process_disk(), &finalcon::process_interrupts());
  }
  return finalcon::run(finalcon::process_streams(), finalcon::process_disk(),
                       &finalcon::process_interrupts());
}
