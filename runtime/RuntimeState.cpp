/*
 * Keeps the run time's shared state in one State object that is allocated once. It holds the
 * forms, each with its description, its controls and its window handle, along with the handler
 * table, the library list with the core library always first, the loop flag, the last quit code
 * and the OLE flag. All lookups are linear scans. FormWindowGone links the destruction of each
 * form window to ending the message loop.
 */
#include "runtime/RuntimeState.h"

#include <utility>

namespace {

// Allocated once and never destroyed: nothing may run control destructors after ExitProcess.
struct State {
  std::vector<FormInstance> forms;
  HandlerTable handlers{nullptr, 0};
  // FindClass scans the libraries in this order, so if a program library also used number 1 with
  // class 1, the core's class would be found first.
  std::vector<const SupportLibrary*> libraries{&CoreLibrary()};
  bool loopEntered = false;
  int lastQuitCode = 0;
  bool oleInitialized = false;
};

State& S() {
  static State* state = new State;
  return *state;
}

}  // namespace

namespace runtime_state {

FormInstance* FindForm(uint32_t windowId) {
  for (auto& form : S().forms) {
    if (form.description.windowId == windowId) return &form;
  }
  return nullptr;
}

// Returns the index of the first record with the id, or -1 when there is none. Index 0 is the
// form's own record.
int FindRecord(const FormInstance& form, uint32_t controlId) {
  const auto& records = form.description.records;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].id == controlId) return static_cast<int>(i);
  }
  return -1;
}

void InstallForms(std::vector<WindowDescription> descriptions) {
  auto& forms = S().forms;
  forms.clear();
  // Each controls vector is sized to its record count here and filled later by Build.
  forms.resize(descriptions.size());  // never resized again: controls keep record pointers
  for (size_t i = 0; i < descriptions.size(); ++i) {
    forms[i].description = std::move(descriptions[i]);
    forms[i].controls.resize(forms[i].description.records.size());
  }
}

void ReleaseForms() {
  auto& forms = S().forms;
  for (auto& form : forms) {
    // Destroying the windows first runs FormWindowGone for each one, which can post the quit
    // message if the loop was entered. The swap then leaves the list empty, so FindForm returns
    // null from here on.
    if (form.window != nullptr && IsWindow(form.window)) DestroyWindow(form.window);
  }
  std::vector<FormInstance> released;
  released.swap(forms);
}

void SetHandlers(const HandlerTable& handlers) { S().handlers = handlers; }
const HandlerTable& Handlers() { return S().handlers; }

void SetLibraries(const SupportLibrary* const* libraries, uint32_t count) {
  auto& list = S().libraries;
  // The core library is always put back first, and null entries are skipped.
  list.assign(1, &CoreLibrary());
  for (uint32_t i = 0; i < count; ++i) {
    if (libraries[i] != nullptr) list.push_back(libraries[i]);
  }
}

uint32_t LibraryCount() { return static_cast<uint32_t>(S().libraries.size()); }
const SupportLibrary& LibraryAt(uint32_t index) { return *S().libraries[index]; }

const ControlClass* FindClass(uint16_t classNumber, uint16_t libraryNumber) {
  for (const SupportLibrary* library : S().libraries) {
    if (library->libraryNumber != libraryNumber) continue;
    for (uint32_t i = 0; i < library->classCount; ++i) {
      if (library->classes[i].classNumber == classNumber) return &library->classes[i];
    }
  }
  return nullptr;
}

// The form's handle is cleared first. Forms that were never built also have a null window, so they
// do not keep the program open. The quit message is posted only when no form still has a window.
void FormWindowGone(uint32_t windowId) {
  if (FormInstance* form = FindForm(windowId)) form->window = nullptr;
  for (const auto& form : S().forms) {
    if (form.window != nullptr) return;
  }
  if (S().loopEntered) PostQuitMessage(0);
}

void EnterLoop() { S().loopEntered = true; }
int LastQuitCode() { return S().lastQuitCode; }
void SetLastQuitCode(int code) { S().lastQuitCode = code; }
void SetOleInitialized() { S().oleInitialized = true; }
bool OleInitialized() { return S().oleInitialized; }

}  // namespace runtime_state

bool IsFormWindowAlive(uint32_t windowId) {
  FormInstance* form = runtime_state::FindForm(windowId);
  return form != nullptr && form->window != nullptr && IsWindow(form->window);
}

// Every live window is counted, but at most `capacity` are written. With 40 live windows and a
// capacity of 32, 32 are written and 32 is returned.
int LoadedFormWindows(HWND* out, int capacity) {
  int count = 0;
  for (auto& form : S().forms) {
    if (form.window == nullptr || !IsWindow(form.window)) continue;
    if (count < capacity) out[count] = form.window;
    ++count;
  }
  return count < capacity ? count : capacity;
}
