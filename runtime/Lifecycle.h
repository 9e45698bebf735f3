#pragma once
// The program's lifecycle in the run time: exit routines, loading the start window, and the
// end with its clean-up. (Start-up is in Startup.h, the message loop in MessagePumps.h.)

#include <cstdint>

using ExitRoutine = void (*)();

// Appends unless already registered.
void RegisterExitRoutine(ExitRoutine routine);
// Builds and shows a window; unknown id or a control that cannot be made is fatal:
// "载入启动窗口失败".
void LoadStartWindow(uint32_t windowId);
// Clean-up (hold events, release descriptions, exit routines, libraries, OLE), then ExitProcess.
[[noreturn]] void ExitProgram(int32_t exitCode);
