#pragma once
// Declared Windows functions replaced by a test's own, for states a shared test machine
// cannot be put in; all are bound to the real ones again when the holder goes.

#include "runtime/Declared.h"

class ReplacedFunctions {
 public:
  ReplacedFunctions() = default;
  ReplacedFunctions(const ReplacedFunctions&) = delete;
  ReplacedFunctions& operator=(const ReplacedFunctions&) = delete;
  ~ReplacedFunctions() { declared_testing::RestoreAll(); }

  // `fake` has the Windows function's signature and calling convention.
  template <typename Function>
  void Replace(const char* name, Function* fake) {
    declared_testing::Replace(name, reinterpret_cast<void*>(fake));
  }
};
