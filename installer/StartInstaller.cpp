#include "installer/StartInstaller.h"

#include "installer/InstallerWindow.h"
#include "runtime/Lifecycle.h"
#include "runtime/MessagePumps.h"
#include "runtime/Startup.h"

namespace {

// Empty on purpose, like OnProgramExit: they mark the fixed steps of the start (a start-up step
// before the exit routine is registered, the program's own preparation after it), so that
// whatever is added there runs at its place in that order.
void StartUpStep() {}
void PrepareProgram() {}

}  // namespace

int32_t InitializeProgram() {
  PrepareProgram();
  return 0;
}

void OnProgramExit() {}

int32_t StartInstaller() {
  InitializeRuntime();
  StartUpStep();
  RegisterExitRoutine(&OnProgramExit);
  InitializeProgram();
  LoadStartWindow(kInstallerWindow);
  RunMessageLoop();
  return 0;
}
