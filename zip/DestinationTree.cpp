#include "zip/DestinationTree.h"

#include <algorithm>

#include "runtime/ScopedWin.h"

namespace {

// Wine shows a Unix symbolic link to a folder as a folder with FILE_ATTRIBUTE_REPARSE_POINT,
// as Windows shows a junction or a folder link.
bool IsRealFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The path the file system gives the handle's file, links resolved ("\\?\C:\..."); empty
// when it cannot tell.
std::wstring ResolvedPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);  // too small: `length` counts the NUL
  }
}

}  // namespace

bool DestinationTree::PrepareFolders(const std::wstring& relative, size_t end, bool create) {
  for (size_t i = 0; i < end;) {
    size_t next = relative.find(L'\\', i);
    if (next == std::wstring::npos || next > end) next = end;
    std::wstring folder = relative.substr(0, next);
    i = next + 1;
    auto place = std::lower_bound(checked_.begin(), checked_.end(), folder);
    if (place != checked_.end() && *place == folder) continue;

    const std::wstring path = root_ + folder;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      if (!create) return false;
      if (CreateDirectoryW(path.c_str(), nullptr)) {
        attributes = FILE_ATTRIBUTE_DIRECTORY;
      } else {
        // A dangling link makes it fail with ERROR_ALREADY_EXISTS; this second look refuses it.
        attributes = GetFileAttributesW(path.c_str());
      }
    }
    if (!IsRealFolder(attributes)) return false;
    checked_.insert(place, std::move(folder));
  }
  return true;
}

const std::wstring& DestinationTree::ResolvedFolder(const std::wstring& relativeFolder) {
  if (resolved_.empty() || resolvedKey_ != relativeFolder) {
    resolvedKey_ = relativeFolder;
    const std::wstring path = root_ + relativeFolder;
    AutoHandle folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    resolved_ = folder.IsValid() ? ResolvedPath(folder.Get()) : std::wstring();
    if (!resolved_.empty() && resolved_.back() != L'\\') resolved_ += L'\\';
  }
  return resolved_;
}

bool DestinationTree::RemoveExisting(const std::wstring& path, const std::wstring& relative) {
  AutoHandle old(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  if (!old.IsValid() || !GetFileInformationByHandle(old.Get(), &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return false;
  }
  // Wine opens a Unix symbolic link's target and shows no reparse point, and deleting through
  // such a handle deletes the target; only the resolved path tells that the name is a link.
  const size_t slash = relative.find_last_of(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : relative.substr(0, slash);
  const std::wstring expected = ResolvedFolder(folder) + relative.substr(slash == std::wstring::npos ? 0 : slash + 1);
  const std::wstring actual = ResolvedPath(old.Get());
  if (actual.empty() || CompareStringOrdinal(actual.c_str(), -1, expected.c_str(), -1, TRUE) != CSTR_EQUAL) {
    return false;
  }
  if (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(old.Get(), FileBasicInfo, &basic, sizeof basic)) return false;
  }
  FILE_DISPOSITION_INFO dispose = {TRUE};
  return SetFileInformationByHandle(old.Get(), FileDispositionInfo, &dispose, sizeof dispose) && old.Reset();
}

HANDLE DestinationTree::CreateFileAnew(const std::wstring& relative) {
  const std::wstring path = root_ + relative;
  // CREATE_NEW never follows a link that is already there; the name is first made free.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) return file;
  const DWORD error = GetLastError();
  if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || !RemoveExisting(path, relative)) {
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}
