// Invariants the code relies on, checked in the test, sanitizer and fuzz builds.
//
// FINALCON_INVARIANT(condition) aborts with the condition's text, file and line when the
// condition is false and the build defines FINALCON_CHECK_INVARIANTS; otherwise it costs nothing.
// A broken invariant is a fault of the program, never of its input.
#pragma once

#ifdef FINALCON_CHECK_INVARIANTS
#include <cstdio>
#include <cstdlib>
#define FINALCON_INVARIANT(condition)                                                        \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
#else
#define FINALCON_INVARIANT(condition) \
  do {                                \
  } while (false)
#endif
