// One run of the program from its banner to its exit status, over the given platform.
#pragma once

#include "app/interrupts.h"
#include "console/streams.h"
#include "files/disk.h"

namespace finalcon {

// Runs the dialogue and the extraction, reports a failure that ends them, and ends the run: the
// pending console line and standard output, then the input and the output file in that order; the
// restart file takes the output's place only when no failure was reported. Returns the exit
// status: 0 after the write-out, 4 after one whose warnings tell that the restart file's layers
// are not all what its headers say, else the highest severity reported, or that of the message
// that stopped the extraction (driver.h: severity_of). The process's `interrupts`, when given,
// remove the output's temporary file before they end the process.
int run(Streams& streams, Disk& disk, Interrupts* interrupts = nullptr);

}  // namespace finalcon
