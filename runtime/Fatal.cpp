#include "base/Fatal.h"

#include <windows.h>

#include "runtime/Events.h"
#include "runtime/Lifecycle.h"
#include "runtime/RuntimeState.h"

namespace {

// Builds into a fixed buffer: the fatal path may be out of memory.
class MessageBuilder {
 public:
  void Append(const char* s) {
    while (*s != '\0' && used_ + 1 < sizeof(buffer_)) buffer_[used_++] = *s++;
    buffer_[used_] = '\0';
  }
  const char* Get() const { return buffer_; }

 private:
  char buffer_[2048] = {};
  size_t used_ = 0;
};

}  // namespace

void FatalError(const char* message) {
  static bool failing = false;
  if (failing) ExitProcess(static_cast<UINT>(-1));  // a fault inside the fatal path itself
  failing = true;

  RaiseEventHold();
  MessageBuilder text;
  text.Append("运行时出错!\r\n\r\n");
  if (message != nullptr && *message != '\0') {
    text.Append("错误信息：");
    text.Append(message);
    text.Append("\r\n");
  }
  // A quit request already queued (the last window closed just before) would end the box's
  // own message loop at once; the process ends right after the box anyway.
  MSG pendingQuit;
  PeekMessageA(&pendingQuit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  MessageBoxA(nullptr, text.Get(), "错误", MB_ICONERROR | MB_OK);
  runtime_state::DropExitRoutines();
  ExitProgram(-1);
}
