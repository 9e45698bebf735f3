#include "installer/StartInstaller.h"

#include "installer/InstallerWindow.h"
#include "runtime/Lifecycle.h"

namespace {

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
