#pragma once
// The runtime tests' program: a small form with test control classes, the handlers it binds,
// and child-process runs for paths that end the process.

#include <windows.h>

#include <cstdint>
#include <string>

inline constexpr uint32_t kTestWindow = 0x52010001;
inline constexpr uint32_t kFailingWindow = 0x52010002;  // holds a control that cannot be made
inline constexpr uint32_t kWindowRecord = 0x06010000;
inline constexpr uint32_t kBox = 0x16010002;     // visible tab stop; binds 0, 1, 2
inline constexpr uint32_t kSharer = 0x16010003;  // disabled, hidden; uses kBox's bindings
inline constexpr uint32_t kSilent = 0x16010004;  // own visibility, raises no events

// What the handlers saw.
struct HandlerLog {
  std::string windowEvents;  // "0 3 4 "
  bool createdWhileHidden = false;
  int clicks = 0;
  uint32_t lastArguments[2] = {};
};
HandlerLog& Log();

// Reads the test form and builds kTestWindow, once per process.
void EnsureTestWindow();
HWND TestFormWindow();
void PumpMessages();

struct ChildOutcome {
  DWORD exitCode = 0;
  bool boxShown = false;
  std::string boxTitle, boxText;
};
// Runs this test program as `--case=<name> <argument>`, closing any message box it shows.
ChildOutcome RunChildCase(const std::string& name, const std::string& argument = "");
