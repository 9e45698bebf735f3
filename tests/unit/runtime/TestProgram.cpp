#include "runtime/TestProgram.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "BuiltControls.h"
#include "TestFiles.h"
#include "base/Fatal.h"
#include "runtime/Controls.h"
#include "runtime/Lifecycle.h"
#include "runtime/MessagePumps.h"
#include "runtime/Program.h"
#include "runtime/Properties.h"
#include "runtime/Startup.h"
#include "support/FormBuilder.h"

namespace {

// Set by the library's registration callback in kTestLibrary; until then test controls raise
// nothing.
NotificationEntry notify = nullptr;
// RunCase sets this before any case builds the form, so in a child the test window record gets
// flags 0 instead of 1.
bool childProcess = false;

// The child's report file (its argument), and whether clicks are noted in it.
std::string markerPath;
bool clicksToMarker = false;

// Appends in binary mode and opens and closes the file on each call, so each note is on disk even
// if the process ends right after; without a marker path it does nothing.
void Note(const std::string& text) {
  if (markerPath.empty()) return;
  if (FILE* f = std::fopen(markerPath.c_str(), "ab")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

constexpr char kControlClassName[] = "VorrelTestControl";

// A plain child window; class property 0 text, 1 integer, 2 logical (answered raw), 3 bytes.
// A control of an event-raising class raises a click by itself when it is built, when its
// window is destroyed and when asked with kRaiseClickMessage.
class TestControl : public Control {
 public:
  explicit TestControl(bool raises) : raises_(raises) {}
  // Clears the window's link to this object before destroying it, so the WM_DESTROY and
  // WM_NCDESTROY that DestroyWindow sends find no object and raise no click.
  ~TestControl() override {
    if (window_ && IsWindow(window_)) {
      SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
  }
  // Stores the ids for later notices, creates the child at the record's rectangle and links the
  // window to this object. It raises the build-time click even when the window was not made, and
  // reports success only if the window exists.
  bool Create(const ControlSite& site) override {
    windowId_ = site.windowId;
    controlId_ = site.controlId;
    const ControlRecord& r = *site.record;
    window_ = CreateWindowExA(0, ClassName(), "", WS_CHILD, r.left, r.top, r.width, r.height, site.parent,
                              nullptr, nullptr, nullptr);
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    RaiseClick(kRaisedWhileBuilding);
    return window_ != nullptr;
  }
  HWND Window() const override { return window_; }
  // Indices outside 0 to 3 are typed Integer.
  PropertyType TypeOf(int p) const override {
    static const PropertyType types[] = {PropertyType::Text, PropertyType::Integer, PropertyType::Logical,
                                         PropertyType::Bytes};
    return p >= 0 && p < 4 ? types[p] : PropertyType::Integer;
  }
  // Property 2 is answered as the raw stored integer with no conversion, and any index other than
  // 0, 1 and 3 answers that same logical_ field.
  PropertyValue GetProperty(int p) override {
    if (p == 0) return PropertyValue::OfText(text_);
    if (p == 3) {
      PropertyValue v;
      v.type = PropertyType::Bytes;
      v.bytes = bytes_;
      return v;
    }
    return PropertyValue::OfInteger(p == 1 ? integer_ : logical_);
  }
  // Unknown indices are ignored; the logical is stored from the integer field exactly as given.
  void SetProperty(int p, const PropertyValue& v) override {
    if (p == 0) text_ = v.text;
    if (p == 1) integer_ = v.integer;
    if (p == 2) logical_ = v.integer;
    if (p == 3) bytes_ = v.bytes;
  }

 private:
  // Registers the window class on first use; if registration fails, registered stays false and the
  // next call tries again.
  static const char* ClassName() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA c = {};
      c.lpfnWndProc = &Procedure;
      c.hInstance = GetModuleHandleA(nullptr);
      c.lpszClassName = kControlClassName;
      registered = RegisterClassA(&c) != 0;
    }
    return kControlClassName;
  }

  // Finds the object through GWLP_USERDATA. WM_NCDESTROY is the last message a window gets, so
  // clearing the link and window_ there stops the destructor from destroying the window a second
  // time.
  static LRESULT CALLBACK Procedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TestControl*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    if (self != nullptr) {
      if (message == kRaiseClickMessage) self->RaiseClick(kRaisedOnRequest);
      if (message == WM_DESTROY) self->RaiseClick(kRaisedOnDestroy);
      if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(w, GWLP_USERDATA, 0);
        self->window_ = nullptr;
      }
    }
    return DefWindowProcA(w, message, wParam, lParam);
  }

  // The click's first argument is the origin, which OnClick receives as its first argument;
  // non-raising classes and an unregistered library raise nothing.
  void RaiseClick(uint32_t origin) {
    if (!raises_ || notify == nullptr) return;
    EventNotice notice = {windowId_, controlId_, 0, 1, {origin, 0, 0, 0, 0}, 0, 0};
    notify(notice);
  }

  bool raises_;
  uint32_t windowId_ = 0, controlId_ = 0;
  HWND window_ = nullptr;
  Text text_;
  int32_t integer_ = 0;
  int32_t logical_ = 0;
  std::vector<uint8_t> bytes_;
};

// Its Create fails without making a window; class 3 uses it in kFailingWindow.
class FailingControl : public TestControl {
 public:
  FailingControl() : TestControl(false) {}
  bool Create(const ControlSite&) override { return false; }
};

// CoInitializeEx returns S_FALSE when COM is already initialized on this thread. A successful
// probe is undone with CoUninitialize, so only an initialization made elsewhere counts as alive.
bool OleAlive() {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(hr)) CoUninitialize();
  return hr == S_FALSE;
}

// The library's ending callback notes whether COM was still initialized when it was called.
void OnProgramEnding() { Note(std::string("libraries(ole=") + (OleAlive() ? "1" : "0") + ") "); }

// Class 1 makes raising controls, class 2 makes silent ones (used by kSilent) and class 3 makes
// controls whose Create fails.
const ControlClass kClasses[] = {
    {1, false, true, [] { return std::unique_ptr<Control>(new TestControl(true)); }},
    {2, true, false, [] { return std::unique_ptr<Control>(new TestControl(false)); }},
    {3, false, true, [] { return std::unique_ptr<Control>(new FailingControl); }},
};
// The registration callback stores the runtime's notification entry in notify.
const SupportLibrary kTestLibrary = {2, kClasses, 3, [](NotificationEntry e) { notify = e; }, &OnProgramEnding};
const SupportLibrary* const kLibraries[] = {&kTestLibrary};

// Appends each event number; on event 0 it also records whether the form window was still hidden
// at that point.
void OnWindowEvent(uint32_t number) {
  Log().windowEvents += std::to_string(number) + " ";
  if (number == 0) Log().createdWhileHidden = !IsWindowVisible(TestFormWindow());
}
void OnCreated() { OnWindowEvent(0); }
void OnEvent3() { OnWindowEvent(3); }
void OnEvent4() { OnWindowEvent(4); }
// Counts every click, counts separately the ones raised during building, and keeps the last two
// arguments.
void OnClick(uint32_t a, uint32_t b) {
  ++Log().clicks;
  if (a == kRaisedWhileBuilding) ++Log().clicksRaisedWhileBuilding;
  Log().lastArguments[0] = a;
  Log().lastArguments[1] = b;
  if (clicksToMarker) Note("click ");
}
// A handler that returns a value; kBox binds its event 1 to it at table index 4.
int32_t Double(int32_t x) { return 2 * x; }

// Destroys the loading closing window from inside its own handler once the event number equals
// Log().closeOnEvent.
void OnClosingWindowEvent(uint32_t number) {
  Log().closingEvents += std::to_string(number) + " ";
  if (number != Log().closeOnEvent) return;
  if (Control* window = FindControl(Log().closingWindow, kWindowRecord)) DestroyWindow(window->Window());
}
void OnClosingCreated() { OnClosingWindowEvent(0); }
void OnClosingEvent3() { OnClosingWindowEvent(3); }
void OnClosingEvent4() { OnClosingWindowEvent(4); }

// Form bindings name handlers by their index here. For example, {3, 1} binds event 3 to OnEvent3,
// kBox's {0, 3} binds event 0 to OnClick, and the closing windows use indices 5 to 7, so the order
// must not change.
const EventHandler kHandlers[] = {MakeHandler<&OnCreated>(),        MakeHandler<&OnEvent3>(),
                                  MakeHandler<&OnEvent4>(),         MakeHandler<&OnClick>(),
                                  MakeHandler<&Double>(),           MakeHandler<&OnClosingCreated>(),
                                  MakeHandler<&OnClosingEvent3>(), MakeHandler<&OnClosingEvent4>()};

// Built once on its first call; child cases may shrink the vector before the runtime reads it.
std::vector<uint8_t>& FormBytes() {
  // A child keeps its window hidden: Wine without a window manager takes two seconds to
  // take down a window that was shown.
  static std::vector<uint8_t> bytes = FormBuilder::Build({
      {kTestWindow,
       {{kWindowRecord, 1, 1, "", 50, 50, 300, 120, childProcess ? 0u : 1u, {{0, 0}, {3, 1}, {4, 2}}},
        {kBox, 1, 2, "Box", 10, 20, 100, 30, 1 | 4, {{0, 3}, {1, 4}, {2, -1}, {2, 3}}},
        {kSharer, 1, 2, "Sharer", 10, 60, 100, 30, 2, {}, kBox},
        {kSilent, 2, 2, "Silent", 150, 20, 40, 40, 1, {{0, 3}}}}},
      {kFailingWindow,
       {{kWindowRecord, 1, 1, "", 0, 0, 100, 100, 1, {}}, {kBox, 3, 2, "Fails", 0, 0, 10, 10, 0, {}}}},
      {kClosedOnCreation, {{kWindowRecord, 1, 1, "", 0, 0, 100, 80, 1, {{0, 5}, {3, 6}, {4, 7}}}}},
      {kClosedOnEvent3, {{kWindowRecord, 1, 1, "", 0, 0, 100, 80, 1, {{0, 5}, {3, 6}, {4, 7}}}}},
  });
  return bytes;
}

// The definition is static, but the form pointer and size are refreshed on every call, so a case
// that resized FormBytes is seen.
ProgramDefinition& Definition() {
  static ProgramDefinition program = {nullptr, {kHandlers, 8}, kLibraries, 1, nullptr, 0};
  program.formDescription = FormBytes().data();
  program.formDescriptionSize = static_cast<uint32_t>(FormBytes().size());
  return program;
}

// ---- Child side: cases that end the process or need a fresh one ----

void MarkA() { Note("A"); }
void MarkB() { Note("B"); }

// A notice with only the window and control ids set, used to dispatch events to ids the form does
// not hold.
EventNotice Notice(uint32_t window, uint32_t control) { return {window, control, 0, 0, {}, 0, 0}; }

// Removes only a waiting WM_QUIT and hands back its code.
bool TakeQuit(WPARAM* code) {
  MSG m;
  if (!PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
  *code = m.wParam;
  return true;
}

// Recorded before ExitProgram so the exit routine can tell whether the window still existed when
// it ran.
HWND startedWindow = nullptr;

// Run as an exit routine, it notes whether the start window, kBox and COM were still there.
// Together with OnProgramEnding's note, this shows the order in which clean-up happens.
void NoteCleanUpState() {
  Note(std::string("routine(window=") + (IsWindow(startedWindow) ? "1" : "0") +
       ",description=" + (FindControl(kTestWindow, kBox) ? "1" : "0") + ",ole=" + (OleAlive() ? "1" : "0") + ") ");
}

// "#32770" is the dialog class that message boxes use; enumeration stops at the first visible one.
BOOL CALLBACK FindDialog(HWND w, LPARAM param) {
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
  *reinterpret_cast<HWND*>(param) = w;
  return FALSE;
}

struct BoxParts {
  HWND icon = nullptr;
  std::string buttons;  // the visible buttons' identifiers
};

// Keeps the visible icon static and appends the id of each visible button.
BOOL CALLBACK CollectParts(HWND w, LPARAM param) {
  auto* parts = reinterpret_cast<BoxParts*>(param);
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (!IsWindowVisible(w)) return TRUE;
  if (lstrcmpiA(cls, "Static") == 0 && (GetWindowLongA(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) parts->icon = w;
  if (lstrcmpiA(cls, "Button") == 0) parts->buttons += std::to_string(GetDlgCtrlID(w)) + " ";
  return TRUE;
}

// Looks at the fatal box from inside the child (icon handles do not cross processes).
void CALLBACK InspectFatalBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) return;
  // The timer repeats every 10 ms until the box appears, and is killed only once the box has been
  // found.
  KillTimer(nullptr, timer);
  BoxParts parts;
  EnumChildWindows(box, &CollectParts, reinterpret_cast<LPARAM>(&parts));
  // LoadIconA with IDI_ERROR returns the shared system icon, so comparing handles tells whether
  // the box shows the error icon.
  HICON icon = parts.icon ? reinterpret_cast<HICON>(SendMessageA(parts.icon, STM_GETICON, 0, 0)) : nullptr;
  const char* iconName = icon == nullptr                          ? "none"
                         : icon == LoadIconA(nullptr, IDI_ERROR) ? "error"
                                                                   : "other";
  Note(std::string("owner=") + (GetWindow(box, GW_OWNER) ? "some" : "none") + " icon=" + iconName +
       " buttons=" + parts.buttons);
  // Pressing OK lets FatalError go on to end the process.
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// Installs the case's start routine and enters WinMain as a real program would.
[[noreturn]] void RunAsProgram(int (*start)()) {
  Definition().start = start;
  WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
  ExitProcess(0xBAD);  // WinMain ends the process itself
}

using Case = int (*)();
struct NamedCase {
  const char* name;
  Case run;
};

// Each case either returns its exit code or ends the process itself; the cases that end in
// FatalError or ExitProgram never return.
const NamedCase kCases[] = {
    {"unreadable-description",
     []() -> int {
       // Dropping the last byte makes the form description unreadable.
       FormBytes().resize(FormBytes().size() - 1);
       InitializeRuntime();
       return 0;
     }},
    {"handler-outside-table",
     []() -> int {
       // With only two handlers, bindings to indices 2 and up fall outside the table.
       Definition().handlers.count = 2;
       InitializeRuntime();
       return 0;
     }},
    {"unknown-start-window",
     []() -> int {
       EnsureTestWindow();
       LoadStartWindow(0x52019999);
       return 0;
     }},
    {"control-not-made",
     []() -> int {
       EnsureTestWindow();
       LoadStartWindow(kFailingWindow);
       return 0;
     }},
    {"property-without-description",
     []() -> int {
       EnsureTestWindow();
       // 0x52019999 names no window in the form.
       ReadControlProperty(0x52019999, kBox, 8, -1);
       return 0;
     }},
    {"property-after-close",
     []() -> int {
       EnsureTestWindow();
       // The window is destroyed first, so the read asks for a property of a closed window.
       DestroyWindow(TestFormWindow());
       ReadControlProperty(kTestWindow, kBox, 8, -1);
       return 0;
     }},
    {"event-unknown-window",
     []() -> int {
       EnsureTestWindow();
       EventNotice n = Notice(0x52019999, kBox);
       DispatchEvent(n);
       return 0;
     }},
    {"event-unknown-control",
     []() -> int {
       EnsureTestWindow();
       EventNotice n = Notice(kTestWindow, 0x16019999);
       DispatchEvent(n);
       return 0;
     }},
    {"event-from-silent-class",
     []() -> int {
       EnsureTestWindow();
       EventNotice n = Notice(kTestWindow, kSilent);
       DispatchEvent(n);
       return 0;
     }},
    {"fatal-box-look",
     []() -> int {
       EnsureTestWindow();
       // The timer is set first so that the fatal box's own message loop in this thread calls
       // InspectFatalBox.
       SetTimer(nullptr, 0, 10, &InspectFatalBox);
       FatalError("x");
     }},
    {"fatal-holds-events",
     []() -> int {
       EnsureTestWindow();
       clicksToMarker = true;
       // Delivered by the box's own message loop, if at all.
       PostMessageA(FindControl(kTestWindow, kBox)->Window(), kRaiseClickMessage, 0, 0);
       FatalError("x");
     }},
    {"exit-routines",
     []() -> int {
       EnsureTestWindow();
       // MarkA is registered twice around MarkB; the marker shows the order in which the routines
       // run and how the duplicate is treated.
       RegisterExitRoutine(&MarkA);
       RegisterExitRoutine(&MarkB);
       RegisterExitRoutine(&MarkA);
       ExitProgram(7);
     }},
    {"fatal-drops-exit-routines",
     []() -> int {
       EnsureTestWindow();
       RegisterExitRoutine(&MarkA);
       FatalError("x");
     }},
    {"clean-up-order",
     []() -> int {
       EnsureTestWindow();
       startedWindow = TestFormWindow();
       clicksToMarker = true;
       RegisterExitRoutine(&NoteCleanUpState);
       ExitProgram(7);
     }},
    {"program-closed",
     []() -> int {
       // WM_CLOSE is posted before the loop starts; the note shows whether the loop returned and
       // whether the window was gone.
       RunAsProgram([]() -> int {
         EnsureTestWindow();
         HWND window = TestFormWindow();
         PostMessageA(window, WM_CLOSE, 0, 0);
         RunMessageLoop();
         Note(IsWindow(window) ? "loop-returned window-left " : "loop-returned window-gone ");
         return 0;
       });
     }},
    {"program-quit-code",
     []() -> int {
       RunAsProgram([]() -> int {
         EnsureTestWindow();
         // The quit code 5 is posted before the loop; the parent checks the resulting exit code.
         PostQuitMessage(5);
         RunMessageLoop();
         return 0;
       });
     }},
    {"quit-follows-loop-entered",
     []() -> int {
       WPARAM code = 0;
       EnsureTestWindow();
       // Destroying the start window before any loop has run is expected to queue no quit.
       DestroyWindow(TestFormWindow());
       Note(TakeQuit(&code) ? "quit-before-loop " : "no-quit-before-loop ");
       PostQuitMessage(9);
       // The note after this loop shows whether a quit carrying code 9 was still waiting when the
       // loop returned.
       RunMessageLoop();  // no form window now
       Note(TakeQuit(&code) && code == 9 ? "loop-returned-at-once " : "loop-ran ");
       LoadStartWindow(kTestWindow);
       DestroyWindow(TestFormWindow());
       // The window is loaded and destroyed again after the loop has been entered; the note shows
       // whether this time a quit with code 0 is queued.
       Note(TakeQuit(&code) && code == 0 ? "quit-after-loop " : "no-quit-after-loop ");
       return 0;
     }},
    {"report-directory",
     []() -> int {
       // Notes the current directory after initialization, for the parent to compare with the
       // directory it started the child in.
       InitializeRuntime();
       char directory[MAX_PATH] = {};
       GetCurrentDirectoryA(MAX_PATH, directory);
       Note(directory);
       return 0;
     }},
};

// The exit code a child gives for a case name it does not know.
constexpr int kUnknownCase = 100;

// Sets the child state before looking up the case, so no case builds the form with the parent's
// flags.
int RunCase(const std::string& name, const std::string& argument) {
  childProcess = true;
  markerPath = argument;
  for (const NamedCase& c : kCases) {
    if (name == c.name) return c.run();
  }
  return kUnknownCase;
}

// ---- Parent side ----

struct FindBox {
  DWORD pid;
  HWND box;
};

// Stops at the first visible dialog-class top-level window that belongs to the given process.
BOOL CALLBACK FindBoxOf(HWND w, LPARAM param) {
  auto* find = reinterpret_cast<FindBox*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof(cls));
  if (pid == find->pid && std::strcmp(cls, "#32770") == 0 && IsWindowVisible(w)) {
    find->box = w;
    return FALSE;
  }
  return TRUE;
}

// The 5-second timeout with SMTO_ABORTIFHUNG keeps a hung child from blocking the parent.
std::string TextOf(HWND w) {
  char buffer[1024] = {};
  DWORD_PTR ignored;
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                      5000, &ignored);
  return buffer;
}

std::string ThisProgram() {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  return exe;
}

}  // namespace

const ProgramDefinition& TheProgram() { return Definition(); }

HandlerLog& Log() {
  static HandlerLog log;
  return log;
}

// The flag is set before building, so a build that stops partway is never attempted again in this
// process.
void EnsureTestWindow() {
  static bool built = false;
  if (built) return;
  built = true;
  InitializeRuntime();
  LoadStartWindow(kTestWindow);
}

// Gives nullptr when the test window's record has no live control.
HWND TestFormWindow() {
  Control* window = FindControl(kTestWindow, kWindowRecord);
  return window ? window->Window() : nullptr;
}

// Dispatches only what is already queued and returns as soon as the queue is empty.
void PumpMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// Starts every child first and then polls every 20 ms for up to 30 seconds. Any child still
// running at the deadline is killed with 0xBAD, and each exit code is read after a wait of up to 5
// seconds. A child that could not be started gets 0xDEAD and is then skipped.
std::vector<ChildOutcome> RunChildCases(const std::vector<ChildRun>& runs) {
  std::vector<ChildOutcome> outcomes(runs.size());
  std::vector<PROCESS_INFORMATION> processes(runs.size());
  const std::string self = ThisProgram();
  for (size_t i = 0; i < runs.size(); ++i) {
    const ChildRun& run = runs[i];
    std::string exe = run.exe.empty() ? self : run.exe;
    // The layout matches main's parsing; for example, case "exit-routines" with argument C:\t\m
    // becomes "<exe>" --case=exit-routines "C:\t\m".
    std::string command = "\"" + exe + "\" --case=" + run.name + " \"" + run.argument + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    // CreateProcessA may write to the command-line buffer, so it gets the string's writable data.
    if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        run.directory.empty() ? nullptr : run.directory.c_str(), &si, &processes[i])) {
      ADD_FAILURE() << "could not start " << command << ": error " << GetLastError();
      processes[i] = {};
      outcomes[i].exitCode = 0xDEAD;
    }
  }
  const ULONGLONG deadline = GetTickCount64() + 30000;
  for (bool running = true; running && GetTickCount64() < deadline; Sleep(20)) {
    running = false;
    for (size_t i = 0; i < runs.size(); ++i) {
      HANDLE process = processes[i].hProcess;
      if (process == nullptr || WaitForSingleObject(process, 0) != WAIT_TIMEOUT) continue;
      running = true;
      ChildOutcome& outcome = outcomes[i];
      // Each child's box is looked for and handled only once.
      if (outcome.boxShown) continue;
      FindBox find = {processes[i].dwProcessId, nullptr};
      EnumWindows(&FindBoxOf, reinterpret_cast<LPARAM>(&find));
      if (find.box == nullptr) continue;
      outcome.boxShown = true;
      outcome.boxTitle = TextOf(find.box);
      // The box's text is taken from its item with id 0xFFFF, when that item exists.
      if (HWND text = GetDlgItem(find.box, 0xFFFF)) outcome.boxText = TextOf(text);
      if (runs[i].closeBox) PostMessageA(find.box, WM_COMMAND, IDOK, 0);
    }
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    HANDLE process = processes[i].hProcess;
    if (process == nullptr) continue;
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 0xBAD);
    WaitForSingleObject(process, 5000);
    GetExitCodeProcess(process, &outcomes[i].exitCode);
    CloseHandle(processes[i].hThread);
    CloseHandle(process);
  }
  return outcomes;
}

ChildOutcome RunChildCase(const std::string& name, const std::string& argument) {
  return RunChildCases({{name, argument}})[0];
}

std::string MarkerFile(const std::string& name) {
  // The process id in the name keeps test processes running side by side apart, and deleting the
  // file first means stale content is never read.
  std::string path = TempFolder() + "vorrel-runtime-" + name + "-" + std::to_string(GetCurrentProcessId());
  DeleteFileA(path.c_str());
  return path;
}

std::string TakeMarker(const std::string& path) {
  std::string content = ReadWholeFile(path);
  DeleteFileA(path.c_str());
  return content;
}

int main(int argc, char** argv) {
  // Child dispatch comes before gtest initialization, so gtest never sees the --case argument; the
  // case's result becomes the exit code.
  if (argc >= 2 && std::strncmp(argv[1], "--case=", 7) == 0) {
    return RunCase(argv[1] + 7, argc >= 3 ? argv[2] : "");
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
