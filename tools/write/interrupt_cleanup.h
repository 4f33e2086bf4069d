// A temporary file that an interrupt does not leave behind, with one file per platform
// (posix_interrupt_cleanup.cc, windows_interrupt_cleanup.cc). The interrupts are SIGINT, SIGTERM
// and SIGHUP on POSIX (each one that the process did not inherit as ignored); Ctrl-C, Ctrl-Break,
// the console closing, log-off and shutdown on Windows.
//
// At most one temporary file exists at a time. From its creation until it is renamed or removed,
// an interrupt removes it and then ends the process as the interrupt would have ended it without
// a handler. The creation, the rename and the removal are each whole with respect to an
// interrupt: one that arrives during them takes effect after them, so the file exists and is
// noted, or neither. Called from the main thread; on Windows the interrupt's handler runs on a
// thread of its own and waits for these calls.
#pragma once

#include <cstdio>
#include <string>

namespace ucntools {

// Makes the interrupts end the process through the removal; also ignores SIGXFSZ on POSIX, so
// that a write past a file-size limit fails and is reported (and the file removed). Called once,
// before the first temporary file.
void prepare_interrupt_cleanup();

// Creates `name` as a new file, refused when the name exists (`name_taken` then true), and notes
// it as the temporary file. On failure nullptr with the system's text in `failure`.
std::FILE* create_temporary(const std::string& name, bool& name_taken, std::string& failure);

// Renames the temporary file (closed by then) to `target`, replacing a file of that name, and
// forgets it. False with the system's text in `failure` when the rename fails; the file is then
// still the temporary file.
bool rename_temporary(const std::string& target, std::string& failure);

// Removes the temporary file (closed by then) and forgets it. False with the system's text when
// the removal fails.
bool remove_temporary(std::string& failure);

}  // namespace ucntools
