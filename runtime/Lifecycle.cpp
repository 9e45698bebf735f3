/*
 * Builds form windows from their descriptions and runs the program's end. LoadStartWindow looks up
 * the form and calls Build, which creates the form's own window first and then each control,
 * between RaiseEventHold and LowerEventHold. It then raises the created, moved and resized events,
 * checking before each later step that the window still exists, and shows the window when its
 * record is flagged visible. Exit routines collect in one list that is never destroyed.
 * ExitProgram runs CleanUp, which holds events, releases the forms, runs the exit routines, tells
 * each library, releases declared libraries and OLE, and then calls ExitProcess.
 */
#include "runtime/Lifecycle.h"

#include <windows.h>
#include <ole2.h>

#include <vector>

#include "base/Fatal.h"
#include "runtime/Declared.h"
#include "runtime/RuntimeState.h"

namespace {

// Created on the heap and never deleted, so the list can still be used during static destruction
// and from any static initializer.
std::vector<ExitRoutine>& ExitRoutines() {
  static auto* list = new std::vector<ExitRoutine>;
  return *list;
}

constexpr char kLoadFailed[] = "载入启动窗口失败";

// Visibility and enabling are applied only to classes that do not handle them themselves.
// SW_SHOWNA shows the window without activating it. The tab stop style is added for any class.
void ApplyRecordFlags(const ControlClass& cls, const ControlRecord& record, HWND w) {
  if (w == nullptr) return;
  if (!cls.ownVisibility) {
    ShowWindow(w, (record.flags & kFlagVisible) ? SW_SHOWNA : SW_HIDE);
    EnableWindow(w, (record.flags & kFlagDisabled) ? FALSE : TRUE);
  }
  if (record.flags & kFlagTabStop) {
    SetWindowLongPtrA(w, GWL_STYLE, GetWindowLongPtrA(w, GWL_STYLE) | WS_TABSTOP);
  }
}

// Record 1 on top, each later record just below the one before.
void StackControls(const FormInstance& form) {
  // Each SetWindowPos puts w just after `above`, so records 1, 2, 3 end up in that order from the
  // top. The form window itself is skipped, as is any window whose parent is not the form, such as
  // the child of another control.
  HWND above = HWND_TOP;
  for (size_t i = 1; i < form.controls.size(); ++i) {
    HWND w = form.controls[i] ? form.controls[i]->Window() : nullptr;
    if (w == nullptr || w == form.window || GetParent(w) != form.window) continue;
    SetWindowPos(w, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    above = w;
  }
}

void RaiseWindowEvent(const FormInstance& form, uint32_t eventNumber) {
  EventNotice notice = {};
  notice.windowId = form.description.windowId;
  // The event comes from record 0, the form's own control.
  notice.controlId = form.description.records[0].id;
  notice.eventNumber = eventNumber;
  DispatchEvent(notice);
}

// Record 0 must be class 1 of library 1, the form window. It is created first, with a null parent,
// so that form.window exists as the parent of every other control. Controls are then created from
// the last record down to record 1, and StackControls sets the final order. Any failure returns
// false, and the controls built so far stay in form.controls.
bool Build(FormInstance& form) {
  auto& records = form.description.records;
  const ControlRecord& own = records[0];
  if (own.classNumber != 1 || own.libraryNumber != 1) return false;
  const ControlClass* windowClass = runtime_state::FindClass(1, 1);
  form.controls[0] = windowClass->make();
  ControlSite site = {form.description.windowId, own.id, nullptr, &own};
  if (!form.controls[0]->Create(site)) return false;
  form.window = form.controls[0]->Window();
  if (form.window == nullptr) return false;

  // The unsigned loop stops after i == 1. When record 0 is the only record, size - 1 is 0 and the
  // body never runs.
  for (size_t i = records.size() - 1; i >= 1; --i) {
    const ControlRecord& record = records[i];
    const ControlClass* cls = runtime_state::FindClass(record.classNumber, record.libraryNumber);
    if (cls == nullptr || cls->make == nullptr) return false;
    form.controls[i] = cls->make();
    ControlSite controlSite = {form.description.windowId, record.id, form.window, &record};
    if (!form.controls[i] || !form.controls[i]->Create(controlSite)) return false;
    ApplyRecordFlags(*cls, record, form.controls[i]->Window());
  }
  StackControls(form);
  return true;
}

}  // namespace

namespace runtime_state {
// Empties the list without running any routine.
void DropExitRoutines() { ExitRoutines().clear(); }
}  // namespace runtime_state

// A routine that is already in the list is ignored, so routines run in the order they were first
// registered.
void RegisterExitRoutine(ExitRoutine routine) {
  auto& list = ExitRoutines();
  for (ExitRoutine r : list) {
    if (r == routine) return;
  }
  list.push_back(routine);
}

void LoadStartWindow(uint32_t windowId) {
  FormInstance* form = runtime_state::FindForm(windowId);
  if (form == nullptr || form->description.records.empty()) FatalError(kLoadFailed);
  // A form whose window already exists is left alone, and none of its events are raised again.
  if (form->window != nullptr && IsWindow(form->window)) return;

  // The hold covers only Build, so the three window events below are dispatched after it is
  // lowered. A failed Build ends the program before the hold is lowered.
  RaiseEventHold();
  if (!Build(*form)) FatalError(kLoadFailed);
  LowerEventHold();

  RaiseWindowEvent(*form, kWindowCreatedEvent);
  // A handler of the previous event may have destroyed the window; each check stops the remaining
  // steps once it is gone.
  if (IsFormWindowAlive(windowId)) RaiseWindowEvent(*form, kWindowMovedEvent);
  if (IsFormWindowAlive(windowId)) RaiseWindowEvent(*form, kWindowResizedEvent);
  if (IsFormWindowAlive(windowId) && (form->description.records[0].flags & kFlagVisible)) {
    ShowWindow(form->window, SW_SHOWNORMAL);
    UpdateWindow(form->window);
  }
}

// Each step runs once even when a step re-enters the clean-up (an exit routine ending
// the program, a fatal error inside it).
static void CleanUp() {
  // Each flag is set before its step runs, so a re-entry during that step skips it and moves on to
  // the next one.
  static bool held = false, released = false, routinesRun = false, librariesTold = false;
  if (!held) {
    held = true;
    RaiseEventHold();
  }
  if (!released) {
    released = true;
    runtime_state::ReleaseForms();
  }
  if (!routinesRun) {
    routinesRun = true;
    std::vector<ExitRoutine> routines;
    // The swap empties the shared list before any routine runs, so a routine registered during the
    // run is added to the new list and is not run.
    routines.swap(ExitRoutines());
    for (ExitRoutine routine : routines) routine();
  }
  if (!librariesTold) {
    librariesTold = true;
    for (uint32_t i = 0; i < runtime_state::LibraryCount(); ++i) {
      // programEnding is optional and a null one is skipped; the core library supplies none.
      if (auto ending = runtime_state::LibraryAt(i).programEnding) ending();
    }
    declared::ReleaseDeclaredLibraries();
    // OleUninitialize is called only when start-up recorded a successful initialization.
    if (runtime_state::OleInitialized()) OleUninitialize();
  }
}

void ExitProgram(int32_t exitCode) {
  CleanUp();
  // The signed code is reinterpreted as unsigned, so -1 becomes 0xFFFFFFFF.
  ExitProcess(static_cast<UINT>(exitCode));
}
