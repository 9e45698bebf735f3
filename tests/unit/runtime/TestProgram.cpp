#include "runtime/TestProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/Controls.h"
#include "runtime/Fatal.h"
#include "runtime/FormBuilder.h"
#include "runtime/Lifecycle.h"
#include "runtime/Program.h"
#include "runtime/Properties.h"

namespace {

NotificationEntry notify = nullptr;

// A plain child window; class property 0 text, 1 integer, 2 logical (answered raw), 3 bytes.
class TestControl : public Control {
 public:
  ~TestControl() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
  }
  bool Create(const ControlSite& site) override {
    const ControlRecord& r = *site.record;
    window_ = CreateWindowExA(0, "STATIC", "", WS_CHILD, r.left, r.top, r.width, r.height, site.parent,
                              nullptr, nullptr, nullptr);
    // Raised while the window is being built: must be dropped.
    EventNotice notice = {site.windowId, site.controlId, 0, 0, {}, 0, 0};
    if (notify) notify(notice);
    return window_ != nullptr;
  }
  HWND Window() const override { return window_; }
  PropertyType TypeOf(int p) const override {
    static const PropertyType types[] = {PropertyType::Text, PropertyType::Integer, PropertyType::Logical,
                                         PropertyType::Bytes};
    return p >= 0 && p < 4 ? types[p] : PropertyType::Integer;
  }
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
  void SetProperty(int p, const PropertyValue& v) override {
    if (p == 0) text_ = v.text;
    if (p == 1) integer_ = v.integer;
    if (p == 2) logical_ = v.integer;
    if (p == 3) bytes_ = v.bytes;
  }
  int32_t logical_ = 2;  // a class answer other than 1 reads as false

 private:
  HWND window_ = nullptr;
  Text text_;
  int32_t integer_ = 0;
  std::vector<uint8_t> bytes_;
};

class FailingControl : public TestControl {
 public:
  bool Create(const ControlSite&) override { return false; }
};

const ControlClass kClasses[] = {
    {1, "TestBox", false, true, [] { return std::unique_ptr<Control>(new TestControl); }},
    {2, "Silent", true, false, [] { return std::unique_ptr<Control>(new TestControl); }},
    {3, "Failing", false, true, [] { return std::unique_ptr<Control>(new FailingControl); }},
};
const SupportLibrary kTestLibrary = {2, kClasses, 3, [](NotificationEntry e) { notify = e; }, nullptr};
const SupportLibrary* const kLibraries[] = {&kTestLibrary};

void OnWindowEvent(uint32_t number) {
  Log().windowEvents += std::to_string(number) + " ";
  if (number == 0) Log().createdWhileHidden = !IsWindowVisible(TestFormWindow());
}
void OnCreated() { OnWindowEvent(0); }
void OnEvent3() { OnWindowEvent(3); }
void OnEvent4() { OnWindowEvent(4); }
void OnClick(uint32_t a, uint32_t b) {
  ++Log().clicks;
  Log().lastArguments[0] = a;
  Log().lastArguments[1] = b;
}
int32_t Double(int32_t x) { return 2 * x; }

const EventHandler kHandlers[] = {MakeHandler<&OnCreated>(), MakeHandler<&OnEvent3>(),
                                  MakeHandler<&OnEvent4>(), MakeHandler<&OnClick>(),
                                  MakeHandler<&Double>()};

std::vector<uint8_t>& FormBytes() {
  static std::vector<uint8_t> bytes = FormBuilder::Build({
      {kTestWindow,
       {{kWindowRecord, 1, 1, "", 50, 50, 300, 120, 1, {{0, 0}, {3, 1}, {4, 2}}},
        {kBox, 1, 2, "Box", 10, 20, 100, 30, 1 | 4, {{0, 3}, {1, 4}, {2, -1}}},
        {kSharer, 1, 2, "Sharer", 10, 60, 100, 30, 2, {}, kBox},
        {kSilent, 2, 2, "Silent", 150, 20, 40, 40, 1, {{0, 3}}}}},
      {kFailingWindow,
       {{kWindowRecord, 1, 1, "", 0, 0, 100, 100, 1, {}}, {kBox, 3, 2, "Fails", 0, 0, 10, 10, 0, {}}}},
  });
  return bytes;
}

ProgramDefinition& Definition() {
  static ProgramDefinition program = {nullptr, {kHandlers, 5}, kLibraries, 1, nullptr, 0};
  program.formDescription = FormBytes().data();
  program.formDescriptionSize = static_cast<uint32_t>(FormBytes().size());
  return program;
}

std::string ExitMarkerPath;
void MarkA() {
  FILE* f = std::fopen(ExitMarkerPath.c_str(), "ab");
  std::fputs("A", f);
  std::fclose(f);
}
void MarkB() {
  FILE* f = std::fopen(ExitMarkerPath.c_str(), "ab");
  std::fputs("B", f);
  std::fclose(f);
}

EventNotice Notice(uint32_t window, uint32_t control) { return {window, control, 0, 0, {}, 0, 0}; }

// Cases that end the process; the parent checks exit code and message box.
int RunCase(const std::string& name, const std::string& argument) {
  ExitMarkerPath = argument;
  if (name == "unreadable-description") {
    FormBytes().resize(FormBytes().size() - 1);
    InitializeRuntime();
  } else if (name == "handler-outside-table") {
    Definition().handlers.count = 2;
    InitializeRuntime();
  }
  EnsureTestWindow();
  if (name == "unknown-start-window") LoadStartWindow(0x52019999);
  if (name == "control-not-made") LoadStartWindow(kFailingWindow);
  if (name == "property-without-description") ReadControlProperty(0x52019999, kBox, 8, -1);
  if (name == "property-after-close") {
    DestroyWindow(TestFormWindow());
    ReadControlProperty(kTestWindow, kBox, 8, -1);
  }
  if (name == "event-unknown-window") {
    EventNotice n = Notice(0x52019999, kBox);
    DispatchEvent(n);
  }
  if (name == "event-unknown-control") {
    EventNotice n = Notice(kTestWindow, 0x16019999);
    DispatchEvent(n);
  }
  if (name == "event-from-silent-class") {
    EventNotice n = Notice(kTestWindow, kSilent);
    DispatchEvent(n);
  }
  if (name == "fatal-with-code") FatalErrorWithCode(42, "消息");
  if (name == "exit-routines") {
    RegisterExitRoutine(&MarkA);
    RegisterExitRoutine(&MarkB);
    RegisterExitRoutine(&MarkA);
    ExitProgram(7);
  }
  if (name == "fatal-drops-exit-routines") {
    RegisterExitRoutine(&MarkA);
    FatalError("x");
  }
  if (name == "close-ends-loop") {
    PostMessageA(TestFormWindow(), WM_CLOSE, 0, 0);
    RunMessageLoop();
    return IsWindow(TestFormWindow()) ? 1 : 3;
  }
  return 100;
}

struct FindBox {
  DWORD pid;
  HWND box;
};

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

std::string TextOf(HWND w) {
  char buffer[1024] = {};
  DWORD_PTR ignored;
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                      5000, &ignored);
  return buffer;
}

}  // namespace

const ProgramDefinition& TheProgram() { return Definition(); }

HandlerLog& Log() {
  static HandlerLog log;
  return log;
}

void EnsureTestWindow() {
  static bool built = false;
  if (built) return;
  built = true;
  InitializeRuntime();
  LoadStartWindow(kTestWindow);
}

HWND TestFormWindow() {
  HWND w = nullptr;
  LoadedFormWindows(&w, 1);
  return w;
}

void PumpMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

ChildOutcome RunChildCase(const std::string& name, const std::string& argument) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string command = "\"" + std::string(exe) + "\" --case=" + name + " \"" + argument + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  ChildOutcome outcome;
  if (!CreateProcessA(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    outcome.exitCode = 0xDEAD;
    return outcome;
  }
  for (int i = 0; i < 300 && WaitForSingleObject(pi.hProcess, 100) == WAIT_TIMEOUT; ++i) {
    FindBox find = {pi.dwProcessId, nullptr};
    EnumWindows(&FindBoxOf, reinterpret_cast<LPARAM>(&find));
    if (find.box == nullptr || outcome.boxShown) continue;
    outcome.boxShown = true;
    outcome.boxTitle = TextOf(find.box);
    if (HWND text = GetDlgItem(find.box, 0xFFFF)) outcome.boxText = TextOf(text);
    PostMessageA(find.box, WM_COMMAND, IDOK, 0);
  }
  if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 0xBAD);
  WaitForSingleObject(pi.hProcess, 5000);
  GetExitCodeProcess(pi.hProcess, &outcome.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return outcome;
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::strncmp(argv[1], "--case=", 7) == 0) {
    return RunCase(argv[1] + 7, argc >= 3 ? argv[2] : "");
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
