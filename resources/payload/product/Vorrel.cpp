// The sample product's program: a small window saying that Vorrel runs. As its start marker
// it writes its command line and current folder to "vorrel-started.txt" in the temporary
// folder (two lines), so that tests can tell it was started and where.

#include <windows.h>

namespace {

void WriteStartMarker() {
  // The 32 extra characters leave room for the file name after the temporary path.
  char path[MAX_PATH + 32];
  DWORD n = GetTempPathA(MAX_PATH, path);
  // A temporary path of MAX_PATH or more did not fit, so no marker is written.
  if (n == 0 || n >= MAX_PATH) return;
  lstrcatA(path, "vorrel-started.txt");
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char folder[MAX_PATH];
  DWORD folderLength = GetCurrentDirectoryA(MAX_PATH, folder);
  // A current folder too long for the buffer gives an empty second line.
  if (folderLength >= MAX_PATH) folderLength = 0;
  const char* commandLine = GetCommandLineA();
  DWORD written = 0;
  // Write errors are ignored; the marker may be partial.
  WriteFile(file, commandLine, lstrlenA(commandLine), &written, nullptr);
  WriteFile(file, "\r\n", 2, &written, nullptr);
  WriteFile(file, folder, folderLength, &written, nullptr);
  WriteFile(file, "\r\n", 2, &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    DrawTextA(dc, "Vorrel is running.", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_DESTROY) {
    // Quitting here ends WinMain's loop when the window closes.
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WriteStartMarker();
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // COLOR_WINDOW + 1 is the class-brush form of a system colour.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = "VorrelProduct";
  // The process returns 1 when the class or window cannot be created.
  if (!RegisterClassA(&windowClass)) return 1;
  HWND window = CreateWindowA("VorrelProduct", "Vorrel", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320, 160,
                              nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, show);
  MSG message;
  // The loop stops on WM_QUIT (0) and also on an error (-1).
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
