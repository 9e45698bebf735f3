#include "runtime/FileCommands.h"

#include <windows.h>

bool FileExists(const Text& name) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(name.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

bool RemoveFile(const Text& name) { return DeleteFileA(name.c_str()) != FALSE; }
