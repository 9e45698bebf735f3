// Test probe: runs inside the installer's Wine prefix and reports or acts on its windows.
// Output is one record per line, tab-separated "key=value" fields, texts in UTF-8 with
// backslash, tab, CR and LF escaped as \\ \t \r \n.
//
//   windows [--exe NAME] [--title TEXT] [--class NAME] [--visible] [--children] [--wait MS]
//   close HWND                  post WM_CLOSE
//   closewhen HWND PATH [MS]    post WM_CLOSE as soon as file PATH exists (prints "Y" once
//                               watching; gives up after MS, default 120000)
//   click HWND                  BM_CLICK for system buttons, else a left click at the centre
//   press --title TEXT --text BUTTON [--exe NAME] [--wait MS]
//   setclip TEXT | getclip
//   procs                       running processes: pid and executable name
//   tree HWND                   a tree view's expanded items: level, text, which is selected
//   clickwhen HWND PATH [MS]    as closewhen, but the click of "click"
//   show HWND CMD               ShowWindowAsync with that show command (9 = SW_RESTORE)
//   hold PATH MS none|read      open the existing file PATH for reading, sharing nothing or
//                               only reading, and keep it open for MS (prints "Y" once held)
//   tamper PATH SIZE [MS]       as soon as file PATH holds SIZE bytes, try to read it beside
//                               writers, open it for writing, rename it and delete it; prints
//                               "Y" once watching, then each attempt's error code (0: it
//                               worked) and the first bytes
#include <windows.h>
#include <tlhelp32.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), s.data(), n, nullptr, nullptr);
  return s;
}

std::string Escaped(const std::wstring& w) {
  std::string out;
  for (char c : Utf8(w)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

// GetWindowText does not reach another process's controls under Wine; WM_GETTEXT does.
std::wstring TextOf(HWND hwnd) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &len)) return {};
  std::vector<wchar_t> buf(len + 64);
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, buf.size(), (LPARAM)buf.data(), SMTO_ABORTIFHUNG, 2000,
                           &got))
    return {};
  return std::wstring(buf.data(), got < buf.size() ? got : buf.size() - 1);
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t buf[256] = {};
  GetClassNameW(hwnd, buf, 256);
  return buf;
}

std::map<DWORD, std::wstring> ProcessNames() {
  std::map<DWORD, std::wstring> names;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return names;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e))
    names[e.th32ProcessID] = e.szExeFile;
  CloseHandle(snap);
  return names;
}

std::string Hex(const void* p) {
  char buf[32];
  snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)(ULONG_PTR)p);
  return buf;
}

std::string Rect4(long a, long b, long c, long d) {
  char buf[80];
  snprintf(buf, sizeof buf, "%ld,%ld,%ld,%ld", a, b, c, d);
  return buf;
}

void Print(const std::string& line) {
  fwrite(line.data(), 1, line.size(), stdout);
  fputc('\n', stdout);
}

struct Filter {
  std::wstring exe, title, cls;
  bool visibleOnly = false;
};

bool Matches(HWND hwnd, const Filter& f, const std::map<DWORD, std::wstring>& names) {
  if (f.visibleOnly && !IsWindowVisible(hwnd)) return false;
  if (!f.cls.empty() && lstrcmpiW(ClassOf(hwnd).c_str(), f.cls.c_str()) != 0) return false;
  if (!f.exe.empty()) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    auto it = names.find(pid);
    if (it == names.end() || lstrcmpiW(it->second.c_str(), f.exe.c_str()) != 0) return false;
  }
  if (!f.title.empty() && TextOf(hwnd) != f.title) return false;
  return true;
}

BOOL CALLBACK Collect(HWND h, LPARAM list) {
  ((std::vector<HWND>*)list)->push_back(h);
  return TRUE;
}

std::vector<HWND> TopLevel(const Filter& f) {
  std::vector<HWND> all;
  EnumWindows(Collect, (LPARAM)&all);
  auto names = ProcessNames();
  std::vector<HWND> out;
  for (HWND h : all)
    if (Matches(h, f, names)) out.push_back(h);
  return out;
}

std::vector<HWND> Descendants(HWND top) {
  std::vector<HWND> all;
  EnumChildWindows(top, Collect, (LPARAM)&all);
  return all;
}

void PrintTop(HWND h, const std::map<DWORD, std::wstring>& names) {
  DWORD pid = 0;
  DWORD thread = GetWindowThreadProcessId(h, &pid);
  auto it = names.find(pid);
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  GetGUIThreadInfo(thread, &gui);
  RECT r{}, c{};
  GetWindowRect(h, &r);
  GetClientRect(h, &c);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  Print("W\thwnd=" + Hex(h) + "\tpid=" + std::to_string(pid) +
        "\texe=" + Escaped(it == names.end() ? L"" : it->second) + "\tclass=" + Escaped(ClassOf(h)) +
        "\ttext=" + Escaped(TextOf(h)) + "\trect=" + Rect4(r.left, r.top, r.right, r.bottom) +
        "\tclient=" + Rect4(o.x, o.y, o.x + c.right, o.y + c.bottom) +
        "\tvisible=" + std::to_string(IsWindowVisible(h) ? 1 : 0) +
        "\tenabled=" + std::to_string(IsWindowEnabled(h) ? 1 : 0) +
        "\towner=" + Hex(GetWindow(h, GW_OWNER)) +
        "\tstyle=" + Hex((void*)(ULONG_PTR)(DWORD)GetWindowLongW(h, GWL_STYLE)) +
        "\texstyle=" + Hex((void*)(ULONG_PTR)(DWORD)GetWindowLongW(h, GWL_EXSTYLE)) +
        "\tforeground=" + std::to_string(GetForegroundWindow() == h ? 1 : 0) +
        "\tfocus=" + Hex(gui.hwndFocus));
}

void PrintChild(HWND top, HWND h) {
  HWND parent = GetParent(h);
  RECT r{};
  GetWindowRect(h, &r);
  POINT p{r.left, r.top};
  ScreenToClient(parent, &p);
  DWORD style = (DWORD)GetWindowLongW(h, GWL_STYLE);
  Print("C\ttop=" + Hex(top) + "\tparent=" + Hex(parent) + "\thwnd=" + Hex(h) +
        "\tid=" + std::to_string(GetDlgCtrlID(h)) + "\tclass=" + Escaped(ClassOf(h)) +
        "\ttext=" + Escaped(TextOf(h)) +
        "\trect=" + Rect4(p.x, p.y, r.right - r.left, r.bottom - r.top) +
        "\tscreen=" + Rect4(r.left, r.top, r.right, r.bottom) +
        "\tvisible=" + std::to_string(IsWindowVisible(h) ? 1 : 0) +
        "\tenabled=" + std::to_string(IsWindowEnabled(h) ? 1 : 0) +
        "\tstyle=" + Hex((void*)(ULONG_PTR)style));
}

HWND ParseHwnd(const wchar_t* s) { return (HWND)(ULONG_PTR)wcstoull(s, nullptr, 0); }

void Click(HWND h) {
  if (lstrcmpiW(ClassOf(h).c_str(), L"Button") == 0) {
    PostMessageW(h, BM_CLICK, 0, 0);
    return;
  }
  RECT c{};
  GetClientRect(h, &c);
  LPARAM at = MAKELPARAM(c.right / 2, c.bottom / 2);
  PostMessageW(h, WM_MOUSEMOVE, 0, at);
  PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(h, WM_LBUTTONUP, 0, at);
}

int Windows(int argc, wchar_t** argv) {
  Filter f;
  bool children = false;
  int waitMs = 0;
  for (int i = 0; i < argc; ++i) {
    std::wstring a = argv[i];
    bool more = i + 1 < argc;
    if (a == L"--exe" && more) f.exe = argv[++i];
    else if (a == L"--title" && more) f.title = argv[++i];
    else if (a == L"--class" && more) f.cls = argv[++i];
    else if (a == L"--wait" && more) waitMs = _wtoi(argv[++i]);
    else if (a == L"--visible") f.visibleOnly = true;
    else if (a == L"--children") children = true;
    else { fprintf(stderr, "windows: unknown argument\n"); return 64; }
  }
  DWORD start = GetTickCount();
  std::vector<HWND> found = TopLevel(f);
  while (found.empty() && (int)(GetTickCount() - start) < waitMs) {
    Sleep(100);
    found = TopLevel(f);
  }
  auto names = ProcessNames();
  for (HWND h : found) {
    PrintTop(h, names);
    if (children)
      for (HWND c : Descendants(h)) PrintChild(h, c);
  }
  return found.empty() ? 2 : 0;
}

int Press(int argc, wchar_t** argv) {
  Filter f;
  f.visibleOnly = true;
  std::wstring text;
  int waitMs = 0;
  for (int i = 0; i + 1 < argc; i += 2) {
    std::wstring a = argv[i];
    if (a == L"--title") f.title = argv[i + 1];
    else if (a == L"--exe") f.exe = argv[i + 1];
    else if (a == L"--text") text = argv[i + 1];
    else if (a == L"--wait") waitMs = _wtoi(argv[i + 1]);
  }
  DWORD start = GetTickCount();
  for (;;) {
    for (HWND top : TopLevel(f))
      for (HWND c : Descendants(top))
        if (IsWindowVisible(c) && TextOf(c) == text) {
          Click(c);
          Print("P\thwnd=" + Hex(c));
          return 0;
        }
    if ((int)(GetTickCount() - start) >= waitMs) return 2;
    Sleep(100);
  }
}

int SetClip(const wchar_t* text) {
  size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  for (int tries = 0; tries < 50; ++tries, Sleep(100)) {
    if (!OpenClipboard(nullptr)) continue;
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(mem), text, bytes);
    GlobalUnlock(mem);
    bool ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    CloseClipboard();
    return ok ? 0 : 1;
  }
  return 1;
}

int GetClip() {
  if (!OpenClipboard(nullptr)) return 1;
  HANDLE mem = GetClipboardData(CF_UNICODETEXT);
  std::wstring text = mem ? (const wchar_t*)GlobalLock(mem) : L"";
  if (mem) GlobalUnlock(mem);
  CloseClipboard();
  Print("T\ttext=" + Escaped(text));
  return mem ? 0 : 2;
}

// Started before the action that creates PATH, so the close or click lands within
// milliseconds of it (in the window's queue while its thread is still busy), which a freshly
// started probe could not promise.
int ActWhen(HWND target, const wchar_t* path, int waitMs, bool close) {
  if (!IsWindow(target)) return 1;
  Print("Y\thwnd=" + Hex(target));
  fflush(stdout);
  DWORD start = GetTickCount();
  while (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
    if ((int)(GetTickCount() - start) >= waitMs) return 2;
    Sleep(2);
  }
  if (close) return PostMessageW(target, WM_CLOSE, 0, 0) ? 0 : 1;
  Click(target);
  return 0;
}

// The items a tree view shows when expanded, in order, and which one is selected. The text
// is asked for through memory in the tree's own process: TVM_GETITEM carries a pointer.
int Tree(HWND tree) {
  DWORD pid = 0;
  GetWindowThreadProcessId(tree, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return 1;
  const SIZE_T chars = 260;
  auto* remote = (char*)VirtualAllocEx(process, nullptr, sizeof(TVITEMW) + chars * sizeof(wchar_t),
                                       MEM_COMMIT, PAGE_READWRITE);
  if (!remote) { CloseHandle(process); return 1; }
  auto* remoteText = (wchar_t*)(remote + sizeof(TVITEMW));
  DWORD_PTR selected = 0, item = 0;
  SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0, SMTO_ABORTIFHUNG, 2000, &selected);
  SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0, SMTO_ABORTIFHUNG, 2000, &item);
  while (item) {
    TVITEMW request{};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = (HTREEITEM)item;
    request.pszText = remoteText;
    request.cchTextMax = (int)chars;
    wchar_t text[260] = {};
    DWORD_PTR ok = 0;
    if (WriteProcessMemory(process, remote, &request, sizeof request, nullptr) &&
        SendMessageTimeoutW(tree, TVM_GETITEMW, 0, (LPARAM)remote, SMTO_ABORTIFHUNG, 2000, &ok) && ok)
      ReadProcessMemory(process, remoteText, text, sizeof text - sizeof(wchar_t), nullptr);
    int level = 0;
    for (DWORD_PTR up = item; up && level < 64; ++level)
      if (!SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_PARENT, up, SMTO_ABORTIFHUNG, 2000, &up)) break;
    Print("I\titem=" + Hex((void*)item) + "\tlevel=" + std::to_string(level - 1) +
          "\tselected=" + std::to_string(item == selected ? 1 : 0) + "\ttext=" + Escaped(text));
    if (!SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, item, SMTO_ABORTIFHUNG, 2000, &item))
      break;
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return 0;
}

int Hold(const wchar_t* path, int ms, const std::wstring& mode) {
  DWORD share = mode == L"read" ? FILE_SHARE_READ : 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  Print("Y");
  fflush(stdout);
  Sleep(ms);
  CloseHandle(file);
  return 0;
}

DWORD ErrorOf(BOOL ok) { return ok ? 0 : GetLastError(); }

int Tamper(const std::wstring& path, ULONGLONG size, int waitMs) {
  Print("Y");
  fflush(stdout);
  DWORD start = GetTickCount();
  WIN32_FILE_ATTRIBUTE_DATA data{};
  while (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
         ((ULONGLONG)data.nFileSizeHigh << 32 | data.nFileSizeLow) != size) {
    if ((int)(GetTickCount() - start) >= waitMs) return 2;
    Sleep(2);
  }
  char head[4] = {};
  DWORD got = 0;
  HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  DWORD read = reader == INVALID_HANDLE_VALUE ? GetLastError() : ErrorOf(ReadFile(reader, head, 4, &got, nullptr));
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD write = writer == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  DWORD rename = ErrorOf(MoveFileW(path.c_str(), (path + L".moved").c_str()));
  DWORD remove = ErrorOf(DeleteFileW(path.c_str()));
  char hex[16];
  snprintf(hex, sizeof hex, "%02x%02x%02x%02x", (unsigned char)head[0], (unsigned char)head[1],
           (unsigned char)head[2], (unsigned char)head[3]);
  Print("T\tread=" + std::to_string(read) + "\thead=" + std::string(got == 4 ? hex : "") +
        "\twrite=" + std::to_string(write) + "\trename=" + std::to_string(rename) +
        "\tdelete=" + std::to_string(remove));
  return 0;
}

int Procs() {
  for (auto& [pid, name] : ProcessNames()) Print("R\tpid=" + std::to_string(pid) + "\texe=" + Escaped(name));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: e2e_probe windows|close|closewhen|click|press|setclip|getclip|procs ...\n");
    return 64;
  }
  std::wstring cmd = argv[1];
  int rc = 64;
  if (cmd == L"windows") rc = Windows(argc - 2, argv + 2);
  else if (cmd == L"close" && argc > 2) rc = PostMessageW(ParseHwnd(argv[2]), WM_CLOSE, 0, 0) ? 0 : 1;
  else if (cmd == L"closewhen" && argc > 3)
    rc = ActWhen(ParseHwnd(argv[2]), argv[3], argc > 4 ? _wtoi(argv[4]) : 120000, true);
  else if (cmd == L"click" && argc > 2) { Click(ParseHwnd(argv[2])); rc = 0; }
  else if (cmd == L"press") rc = Press(argc - 2, argv + 2);
  else if (cmd == L"setclip" && argc > 2) rc = SetClip(argv[2]);
  else if (cmd == L"getclip") rc = GetClip();
  else if (cmd == L"procs") rc = Procs();
  else if (cmd == L"tree" && argc > 2) rc = Tree(ParseHwnd(argv[2]));
  else if (cmd == L"clickwhen" && argc > 3)
    rc = ActWhen(ParseHwnd(argv[2]), argv[3], argc > 4 ? _wtoi(argv[4]) : 120000, false);
  else if (cmd == L"hold" && argc > 4) rc = Hold(argv[2], _wtoi(argv[3]), argv[4]);
  else if (cmd == L"tamper" && argc > 3)
    rc = Tamper(argv[2], wcstoull(argv[3], nullptr, 10), argc > 4 ? _wtoi(argv[4]) : 120000);
  else if (cmd == L"show" && argc > 3) rc = ShowWindowAsync(ParseHwnd(argv[2]), _wtoi(argv[3])) ? 0 : 1;
  fflush(stdout);
  return rc;
}
