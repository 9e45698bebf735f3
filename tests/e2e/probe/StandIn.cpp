// A small window shaped like the installer's start window, so that the e2e harness and the
// probe can be checked on their own. "--readonly" makes the folder box read-only; "--fail"
// shows the run time's error box and ends with -1; clicking "安装" sets its caption to "100%".
#include <windows.h>

namespace {

const wchar_t kFatalText[] = L"运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n";
HWND installButton;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if ((HWND)lp == installButton && HIWORD(wp) == BN_CLICKED) SetWindowTextW(installButton, L"100%");
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR cmdLine, int) {
  bool readOnly = wcsstr(cmdLine, L"--readonly") != nullptr;
  if (wcsstr(cmdLine, L"--fail")) {
    MessageBoxW(nullptr, kFatalText, L"错误", MB_OK | MB_ICONERROR);
    return -1;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"VorrelStandIn";
  RegisterClassW(&wc);
  const int w = 422, h = 103;
  int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Vorrel安装", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                              x, y, w, h, nullptr, nullptr, inst, nullptr);
  auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int l, int t, int cw, int ch) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, l, t, cw, ch, hwnd, nullptr, inst,
                           nullptr);
  };
  child(L"STATIC", L"安装位置:", 0, 2, 32, 64, 26);
  child(L"EDIT", L"D:\\Program Files\\Pellora\\", WS_BORDER | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0),
        67, 32, 312, 26);
  child(L"BUTTON", L"选择", BS_PUSHBUTTON, 380, 32, 40, 26);
  installButton = child(L"BUTTON", L"安装", BS_PUSHBUTTON, 160, 64, 96, 32);
  ShowWindow(hwnd, SW_SHOW);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return (int)m.wParam;
}
