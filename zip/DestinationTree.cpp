#include "zip/DestinationTree.h"

#include <cstring>

#include "runtime/ScopedWin.h"

namespace {

// Wine shows a Unix symbolic link to a folder as a folder with FILE_ATTRIBUTE_REPARSE_POINT,
// as Windows shows a junction or a folder link.
bool IsRealFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool CheckFolder(const wchar_t* path, bool create) {
  DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (!create) return false;
    // A dangling link makes CreateDirectoryW fail with ERROR_ALREADY_EXISTS; the second look
    // refuses it.
    attributes = CreateDirectoryW(path, nullptr) ? FILE_ATTRIBUTE_DIRECTORY : GetFileAttributesW(path);
  }
  return IsRealFolder(attributes);
}

// The path the file system gives the handle's file, links resolved ("\\?\C:\..."), and its
// length; 0 when it cannot tell or it does not fit.
size_t ResolvedPath(HANDLE handle, wchar_t* out, size_t capacity) {
  const DWORD length = GetFinalPathNameByHandleW(handle, out, static_cast<DWORD>(capacity), 0);
  return length < capacity ? length : 0;
}

bool IsSeparator(wchar_t c) { return c == L'\\'; }

// True when character `at` of a path of `length` characters ends a component.
bool EndsComponent(const wchar_t* path, size_t length, size_t at) { return at == length || IsSeparator(path[at]); }

}  // namespace

bool DestinationTree::Begin(const wchar_t* root, size_t length) {
  if (length == 0 || length >= MAX_PATH - 1) return false;
  std::memcpy(path_, root, length * sizeof(wchar_t));
  rootLength_ = length_ = length;
  path_[length] = L'\0';
  checkedLength_ = resolvedRootLength_ = 0;
  return true;
}

bool DestinationTree::Place(const wchar_t* name, size_t length) {
  if (length >= MAX_PATH - rootLength_) return false;
  for (size_t i = 0; i < length; ++i) path_[rootLength_ + i] = name[i] == L'/' ? L'\\' : name[i];
  length_ = rootLength_ + length;
  path_[length_] = L'\0';
  return true;
}

bool DestinationTree::PrepareFolders(size_t end, bool create) {
  const wchar_t* name = path_ + rootLength_;
  // The folders checked for the previous entry, as far as this one shares them.
  size_t same = 0;
  while (same < checkedLength_ && same < end && checked_[same] == name[same]) ++same;
  while (same > 0 && !(EndsComponent(checked_, checkedLength_, same) && EndsComponent(name, end, same))) --same;
  if (same == end) return true;
  checkedLength_ = same;

  for (size_t start = same == 0 ? 0 : same + 1; start < end;) {
    size_t next = start;
    while (next < end && !IsSeparator(name[next])) ++next;
    wchar_t& cut = path_[rootLength_ + next];
    const wchar_t kept = cut;
    cut = L'\0';
    const bool real = CheckFolder(path_, create);
    cut = kept;
    if (!real) return false;
    std::memcpy(checked_, name, next * sizeof(wchar_t));
    checkedLength_ = next;
    start = next + 1;
  }
  return true;
}

bool DestinationTree::ResolveRoot() {
  if (resolvedRootLength_ != 0) return true;
  const wchar_t kept = path_[rootLength_];
  path_[rootLength_] = L'\0';
  AutoHandle root(CreateFileW(path_, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  path_[rootLength_] = kept;
  size_t length = root.IsValid() ? ResolvedPath(root.Get(), resolvedRoot_, kResolvedCapacity - 1) : 0;
  if (length == 0) return false;
  if (!IsSeparator(resolvedRoot_[length - 1])) resolvedRoot_[length++] = L'\\';
  resolvedRootLength_ = length;
  return true;
}

bool DestinationTree::RemoveExisting() {
  AutoHandle old(CreateFileW(path_, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  if (!old.IsValid() || !GetFileInformationByHandle(old.Get(), &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return false;
  }
  // Wine opens a Unix symbolic link's target and shows no reparse point, and deleting through
  // such a handle deletes the target. The folders on the way are real, so only a link has
  // another resolved path than the destination's followed by the name.
  wchar_t actual[kResolvedCapacity];
  const size_t length = ResolvedPath(old.Get(), actual, kResolvedCapacity);
  if (length == 0 || !ResolveRoot()) return false;
  const int rootLength = static_cast<int>(resolvedRootLength_);
  const int nameLength = static_cast<int>(length_ - rootLength_);
  if (length != resolvedRootLength_ + (length_ - rootLength_) ||
      CompareStringOrdinal(actual, rootLength, resolvedRoot_, rootLength, TRUE) != CSTR_EQUAL ||
      CompareStringOrdinal(actual + rootLength, nameLength, path_ + rootLength_, nameLength, TRUE) != CSTR_EQUAL) {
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

HANDLE DestinationTree::CreateFileAnew() {
  // CREATE_NEW never follows a link that is already there; the name is first made free.
  for (int attempt = 0; attempt < 2; ++attempt) {
    HANDLE file = CreateFileW(path_, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if (attempt > 0 || (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || !RemoveExisting()) break;
  }
  return INVALID_HANDLE_VALUE;
}
