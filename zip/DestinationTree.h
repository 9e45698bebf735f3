#pragma once
// The destination folder as entries land in it: the folders below it are checked (or made)
// once per extraction, and nothing is written through a link, junction or other reparse
// point met there. The destination itself and what lies above it are taken as they are.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

class DestinationTree {
 public:
  // root: the destination's path, with its final "\".
  explicit DestinationTree(std::wstring root) : root_(std::move(root)) {}

  // The folders of `relative` (a "\"-separated path below the root) that end before
  // character `end` must be real folders: present, and no reparse point. With `create`,
  // missing ones are made; without, a missing one fails. False on the first that fails.
  bool PrepareFolders(const std::wstring& relative, size_t end, bool create);

  // A new, empty file at `relative` (whose folder is prepared), opened for writing and
  // deleting; INVALID_HANDLE_VALUE when it cannot be made. A file of that name is deleted
  // first, its read-only attribute reset. But a folder, a link or junction, or a Unix symbolic
  // link (Wine shows one as the file it points to) of that name is left alone and fails, as
  // does a file open elsewhere without delete sharing. A file open elsewhere with delete
  // sharing is gone once it is closed there, and the new one cannot be made meanwhile.
  HANDLE CreateFileAnew(const std::wstring& relative);

 private:
  bool RemoveExisting(const std::wstring& path, const std::wstring& relative);
  // The folder's path as the file system resolves it (links followed); empty when unknown.
  const std::wstring& ResolvedFolder(const std::wstring& relativeFolder);

  std::wstring root_;
  std::vector<std::wstring> checked_;  // sorted: folders found real during this extraction
  std::wstring resolvedKey_, resolved_;
};
