// The sample product's uninstaller: only says what it would do.

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  MessageBoxA(nullptr, "Vorrel would be removed now.", "Vorrel", MB_OK | MB_ICONINFORMATION);
  return 0;
}
