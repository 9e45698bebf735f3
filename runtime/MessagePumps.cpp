/*
 * Runs the program's message pumps. RunMessageLoop first marks the loop as entered, which lets
 * FormWindowGone post the quit message when the last form window goes away, and it stores the quit
 * code for later.
 */
#include "runtime/MessagePumps.h"

#include <windows.h>

#include "runtime/RuntimeState.h"

void RunMessageLoop() {
  runtime_state::EnterLoop();
  HWND any;
  // A capacity of 1 is enough to test whether any form window is loaded.
  if (LoadedFormWindows(&any, 1) == 0) return;
  MSG message;
  for (;;) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    // On a GetMessageA failure the loop returns without storing a quit code.
    if (got == -1) return;
    if (got == 0) {
      runtime_state::SetLastQuitCode(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void ProcessPendingEvents() {
  MSG message;
  // The message is looked at before it is removed so that a queued WM_QUIT stays in place for the
  // main loop.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    if (message.message == WM_QUIT) return;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return;
    if (message.message == WM_QUIT) {  // arrived between the two peeks: put it back
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void DelayWithEvents(int32_t milliseconds) {
  if (milliseconds <= 0) return;
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    ProcessPendingEvents();
    ProcessPendingEvents();
    if (GetTickCount64() - start > static_cast<ULONGLONG>(milliseconds)) return;
    ProcessPendingEvents();
    ProcessPendingEvents();
  }
}
