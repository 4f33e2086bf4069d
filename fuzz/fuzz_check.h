// The verdict of a fuzz target: a broken invariant is a finding, which names itself on standard
// error and aborts, so that libFuzzer keeps the input that led to it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace finalcon::fuzz {

[[noreturn]] inline void finding(const char* target, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", target, what.c_str());
  std::abort();
}

inline void expect(const char* target, bool holds, const std::string& what) {
  if (!holds) finding(target, what);
}

}  // namespace finalcon::fuzz
