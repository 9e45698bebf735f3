#pragma once
// The runtime tests' program: a small form with test control classes, the handlers it binds,
// and child-process runs for paths that end the process.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kTestWindow = 0x52010001;
inline constexpr uint32_t kFailingWindow = 0x52010002;  // holds a control that cannot be made
inline constexpr uint32_t kClosedOnCreation = 0x52010003;  // its event-0 handler destroys it
inline constexpr uint32_t kClosedOnEvent3 = 0x52010004;    // its event-3 handler destroys it
inline constexpr uint32_t kWindowRecord = 0x06010000;
inline constexpr uint32_t kBox = 0x16010002;     // visible tab stop; binds 0, 1, 2 (first to no handler, then to one)
inline constexpr uint32_t kSharer = 0x16010003;  // disabled, hidden; uses kBox's bindings
inline constexpr uint32_t kSilent = 0x16010004;  // own visibility, raises no events

// The first argument of the click a test control raises by itself: from Create (while the
// window is being built), from WM_DESTROY, and on kRaiseClickMessage.
inline constexpr uint32_t kRaisedWhileBuilding = 0xB1D;
inline constexpr uint32_t kRaisedOnDestroy = 0xDE5;
inline constexpr uint32_t kRaisedOnRequest = 0x9E7;
inline constexpr UINT kRaiseClickMessage = WM_APP + 7;

// What the handlers saw.
struct HandlerLog {
  std::string windowEvents;   // of kTestWindow: "0 3 4 "
  std::string closingEvents;  // of the two windows that close themselves
  uint32_t closeOnEvent = 0;  // the event whose handler destroys the loading closing window
  uint32_t closingWindow = 0;
  bool createdWhileHidden = false;
  int clicks = 0;
  int clicksRaisedWhileBuilding = 0;
  uint32_t lastArguments[2] = {};
};
HandlerLog& Log();

// Reads the test form and builds kTestWindow, once per process.
void EnsureTestWindow();
HWND TestFormWindow();
void PumpMessages();

// One run of this test program as `--case=<name> <argument>`.
struct ChildRun {
  std::string name;
  std::string argument = {};
  std::string exe = {};        // empty: this program
  std::string directory = {};  // the child's starting directory; empty: this process's
  bool closeBox = true;   // close a message box the child shows
};

struct ChildOutcome {
  DWORD exitCode = 0;
  bool boxShown = false;
  std::string boxTitle, boxText;
};

// Runs the children side by side (each message box costs Wine seconds to take down without
// a window manager) and returns their outcomes in the order given.
std::vector<ChildOutcome> RunChildCases(const std::vector<ChildRun>& runs);
ChildOutcome RunChildCase(const std::string& name, const std::string& argument = "");

// A file name in the temporary folder for a child's report, deleted beforehand.
std::string MarkerFile(const std::string& name);
// The report's content; the file is deleted.
std::string TakeMarker(const std::string& path);
