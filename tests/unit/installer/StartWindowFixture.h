#pragma once
// Builds the real start window once per test process, for tests of the handlers.

#include "installer/InstallerWindow.h"
#include "runtime/Lifecycle.h"
#include "runtime/Properties.h"
#include "runtime/Startup.h"

inline void LoadRealStartWindowOnce() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  InitializeRuntime();
  LoadStartWindow(kInstallerWindow);
}

inline void SetFolderBox(const Text& text) {
  WriteControlProperty(kInstallerWindow, kFolderBox, kEditboxContent, kWholeProperty,
                       PropertyValue::OfText(text));
}
