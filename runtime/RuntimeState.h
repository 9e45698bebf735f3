#pragma once
// The run time's process state shared among its own files: the loaded forms, the handler
// table, the support libraries, the message-loop flags. Not for support libraries.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/FormDescription.h"
#include "runtime/Controls.h"
#include "runtime/Events.h"

struct FormInstance {
  WindowDescription description;
  std::vector<std::unique_ptr<Control>> controls;  // by record index; null until built
  HWND window = nullptr;                           // the form window while it exists
};

namespace runtime_state {

// Null once the descriptions are released (or before they are read).
FormInstance* FindForm(uint32_t windowId);
// Record index, or -1.
int FindRecord(const FormInstance& form, uint32_t controlId);
void InstallForms(std::vector<WindowDescription> descriptions);
// Destroys the form windows, then drops controls and descriptions for good.
void ReleaseForms();

void SetHandlers(const HandlerTable& handlers);
const HandlerTable& Handlers();

void SetLibraries(const SupportLibrary* const* libraries, uint32_t count);
// The core library (class 1 窗口) first, then the program's.
uint32_t LibraryCount();
const SupportLibrary& LibraryAt(uint32_t index);
const ControlClass* FindClass(uint16_t classNumber, uint16_t libraryNumber);

// The form window with this identifier has had its final destruction.
void FormWindowGone(uint32_t windowId);
void EnterLoop();
int LastQuitCode();
void SetLastQuitCode(int code);

void SetOleInitialized();
bool OleInitialized();

// Empties the exit-routine list without running it (the fatal path).
void DropExitRoutines();

}  // namespace runtime_state

// The core run time's support library: class 1 窗口, the form window.
const SupportLibrary& CoreLibrary();
