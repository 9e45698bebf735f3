#include "runtime/Startup.h"

#include <windows.h>
#include <ole2.h>

#include <utility>
#include <vector>

#include "base/Fatal.h"
#include "base/PathText.h"
#include "runtime/Lifecycle.h"
#include "runtime/Program.h"
#include "runtime/RuntimeState.h"

namespace {

constexpr char kDescriptionUnreadable[] = "载入窗口模板数据段出错!";

// The folder of the executable; the last backslash is found stepping over double-byte
// characters, whose trail byte may equal a backslash. A drive root gives "X:".
void EnterExecutableFolder() {
  char path[MAX_PATH + 1] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const ptrdiff_t last = LastBackslash(path, length);
  if (last >= 0) path[last] = '\0';
  SetCurrentDirectoryA(path);
}

bool HandlersResolve(const std::vector<WindowDescription>& descriptions, const HandlerTable& table) {
  for (const auto& window : descriptions) {
    for (const auto& record : window.records) {
      for (const auto& binding : record.events) {
        if (binding.handler == -1) continue;
        if (binding.handler < 0 || static_cast<uint32_t>(binding.handler) >= table.count ||
            table.handlers[binding.handler] == nullptr) {
          return false;
        }
      }
    }
  }
  return true;
}

// DLLs are looked up in the system folder only, never beside the executable. Resolved at
// run time so that systems without the function still start.
void RestrictDllSearch() {
  using SetDirectoriesFn = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  FARPROC proc = kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
  if (proc != nullptr) {
    reinterpret_cast<SetDirectoriesFn>(reinterpret_cast<void*>(proc))(LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
}

}  // namespace

void InitializeRuntime() {
  static bool initialized = false;
  if (initialized) return;
  initialized = true;

  OleInitialize(nullptr);
  runtime_state::SetOleInitialized();
  EnterExecutableFolder();

  const ProgramDefinition& program = TheProgram();
  runtime_state::SetLibraries(program.libraries, program.libraryCount);
  for (uint32_t i = 0; i < runtime_state::LibraryCount(); ++i) {
    if (auto connect = runtime_state::LibraryAt(i).connect) connect(&RaiseEvent);
  }

  std::vector<WindowDescription> descriptions;
  if (!ReadFormDescription(program.formDescription, program.formDescriptionSize, descriptions) ||
      !HandlersResolve(descriptions, program.handlers)) {
    FatalError(kDescriptionUnreadable);
  }
  runtime_state::SetHandlers(program.handlers);
  runtime_state::InstallForms(std::move(descriptions));
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  RestrictDllSearch();
  // The start routine's result (always 0) means no further message loop is wanted.
  TheProgram().start();
  ExitProgram(runtime_state::LastQuitCode());
}
