/*
 * Starts a program from a command line with CreateProcessA. The result tells only whether the
 * process was created, and both of its handles are always closed before returning.
 */
#include "runtime/ProcessCommands.h"

#include <windows.h>

bool RunProgram(const Text& commandLine, bool wait, std::optional<int32_t> showMode) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showMode.value_or(SW_SHOWNORMAL));
  PROCESS_INFORMATION process = {};
  // An empty command line returns false without attempting to create a process.
  if (commandLine.IsEmpty()) return false;
  // CreateProcessA may write into the command line, so it gets a copy of its own.
  Text writable = commandLine;
  if (!CreateProcessA(nullptr, writable.Buffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  if (wait) {
    WaitForSingleObject(process.hProcess, INFINITE);
  } else {
    // The result of WaitForInputIdle is ignored, so a process that never becomes idle simply
    // delays the return by up to 1000 ms.
    WaitForInputIdle(process.hProcess, 1000);
  }
  // No handle is passed back to the caller.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}
