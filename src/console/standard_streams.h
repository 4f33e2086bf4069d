// The three standard streams held open from the start of a program, so that nothing the program
// prints can reach a file it opens.
//
// A program may be started with standard input, output or error closed (by a scheduler, a service,
// `finalcon >&-` in a shell). The first file the program opened would then get that stream's
// number, and its messages would be written into the file. hold_standard_streams() is the first
// thing each program does: every standard stream that is not open is given the null device, read
// only for input and write only for output and error. A closed standard output then discards what
// it is given, and a closed standard input reads as its end. On POSIX these are descriptors 0, 1
// and 2 (posix_standard_streams.cc); on Windows the standard handles that are missing or invalid
// (windows_standard_streams.cc). Called once, on the main thread, before any other thread exists.
#pragma once

namespace finalcon {

void hold_standard_streams();

}  // namespace finalcon
