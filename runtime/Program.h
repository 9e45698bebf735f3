#pragma once
// What a program built on the run time supplies: its start routine, its event handlers,
// the support libraries it uses and its embedded form description. No Windows types here.

#include <cstdint>

#include "runtime/Events.h"

struct SupportLibrary;

struct ProgramDefinition {
  int (*start)();             // the start routine, called once by the run time's start-up
  HandlerTable handlers;      // indexed by the form description's handler references
  const SupportLibrary* const* libraries;
  uint32_t libraryCount;
  const uint8_t* formDescription;
  uint32_t formDescriptionSize;
};

// Defined once by the program.
const ProgramDefinition& TheProgram();
