#pragma once
// The run time's message pumps: the program's message loop, one pass over the waiting
// messages, and a wait that keeps handling them. Handlers run inside each of them.

#include <cstdint>

// Returns when the quit message arrives, or at once when no form window exists. From its
// start on, the last form window's destruction posts the quit message.
void RunMessageLoop();

// Dispatches the thread's waiting messages, also those that arrive meanwhile, until the
// queue is empty or the next message is WM_QUIT, which stays queued.
void ProcessPendingEvents();

// Handles pending window events until more than `milliseconds` have passed; never sleeps.
// Measured with the 64-bit tick count, so the wait ends on time across the 32-bit wrap.
void DelayWithEvents(int32_t milliseconds);
