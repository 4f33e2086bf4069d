// Finalcon: extracts the final concentration array of every layer from a concentration file into
// a restart file. The whole run is asked on the console.

#include "app/run.h"
#include "console/standard_streams.h"

int main() {
  finalcon::hold_standard_streams();
  return finalcon::run(finalcon::process_streams(), finalcon::process_disk(),
                       &finalcon::process_interrupts());
}
