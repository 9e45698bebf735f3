#pragma once
// The control the run time built for a record, for tests that reach into a built window.

#include <cstdint>

#include "runtime/RuntimeState.h"

// Null when the window or the control is unknown or not built.
inline Control* FindControl(uint32_t windowId, uint32_t controlId) {
  FormInstance* form = runtime_state::FindForm(windowId);
  if (form == nullptr) return nullptr;
  int index = runtime_state::FindRecord(*form, controlId);
  return index < 0 ? nullptr : form->controls[static_cast<size_t>(index)].get();
}
