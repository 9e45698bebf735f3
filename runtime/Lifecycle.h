#pragma once
// Start-up and shut-down services of the run time.

#include <cstdint>

using ExitRoutine = void (*)();

// OLE for the GUI thread, current directory = the executable's folder, declared-function
// table, support libraries connected, form description read and handlers resolved.
// A description that cannot be read is fatal: "载入窗口模板数据段出错!".
void InitializeRuntime();
// Appends unless already registered.
void RegisterExitRoutine(ExitRoutine routine);
// Builds and shows a window; unknown id or a control that cannot be made is fatal:
// "载入启动窗口失败".
void LoadStartWindow(uint32_t windowId);
// Returns when the quit message arrives, or at once when no form window exists.
void RunMessageLoop();
// Clean-up (hold events, release descriptions, exit routines, libraries, OLE), then ExitProcess.
[[noreturn]] void ExitProgram(int32_t exitCode);
