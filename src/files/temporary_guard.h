// The outputs' temporary files and the interrupts from outside the run (app/interrupts.h): an
// interrupt that ends the process removes every temporary file that exists first, so that none
// is left behind. A run may write several outputs at once (one file per layer), each into a
// temporary file of its own until all are put in their places.
//
// Each unit makes every change of its temporary file (its creation, its rename into the output's
// place, its removal), and the tried creation of a missing output at its open (undone at once),
// through whole(), which tells the guard which temporary file of that unit exists after the
// change; the guard keeps one for each unit, so a change of one unit's file leaves the others
// known. An interrupt that arrives during a change takes effect after it, so that the file exists
// and is known to the guard, or neither: a file renamed into the output's place is no temporary
// file any more, and an interrupt leaves it; a tried output is made and removed, or neither. Used
// from the thread that owns the units.
#pragma once

#include <functional>
#include <string>

namespace finalcon {

class Unit;

class TemporaryGuard {
 public:
  virtual ~TemporaryGuard() = default;

  // Runs `change` of the temporary file of `owner`, which returns the name of the owner's
  // temporary file that exists after it (empty for none), whole with respect to an interrupt; from
  // then on an interrupt removes that file, with every other unit's. The owner is a key only,
  // never used beyond its address; it must outlive its temporary file.
  virtual void whole(const Unit& owner, const std::function<std::string()>& change) = 0;
};

}  // namespace finalcon
