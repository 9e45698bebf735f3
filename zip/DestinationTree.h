#pragma once
// The destination folder as entries land in it: the folders below it are checked (or made),
// and nothing is written through a link, junction or other reparse point met there. The
// destination itself and what lies above it are taken as they are.

#include <windows.h>

#include <cstddef>

class DestinationTree {
 public:
  DestinationTree() = default;
  DestinationTree(const DestinationTree&) = delete;
  DestinationTree& operator=(const DestinationTree&) = delete;

  // The destination's path, ending in "\". False when it leaves no room for an entry's name
  // within MAX_PATH (paths are not used in the "\\?\" form).
  bool Begin(const wchar_t* root, size_t length);

  // The entry whose name (decoded, checked) the next calls work on; "/" counts as "\". False
  // when the whole path would be MAX_PATH characters or longer.
  bool Place(const wchar_t* name, size_t length);

  // The folders of the placed name that end before its character `end` (all of them for a
  // folder entry) must be real folders: present, and no reparse point. With `create`,
  // missing ones are made; without, a missing one fails. False at the first that fails.
  // The folders of the previous entry that this one shares are not looked at again.
  bool PrepareFolders(size_t end, bool create);

  // A new, empty file at the placed name (its folders prepared), opened for writing and
  // deleting; INVALID_HANDLE_VALUE when it cannot be made. A file of that name is deleted
  // first, its read-only attribute reset. But a folder, a link or junction, or a Unix symbolic
  // link (Wine shows one as the file it points to) of that name is left alone and fails, as
  // does a file open elsewhere without delete sharing. A file open elsewhere with delete
  // sharing is gone once it is closed there, and the new one cannot be made meanwhile.
  HANDLE CreateFileAnew();

 private:
  bool RemoveExisting();
  // The file system's path of the destination, links resolved and with a final "\";
  // false when it cannot tell.
  bool ResolveRoot();

  wchar_t path_[MAX_PATH] = {};  // the destination, then the placed name
  size_t rootLength_ = 0;
  size_t length_ = 0;
  wchar_t checked_[MAX_PATH] = {};  // below the destination: folders found real, each with its parents
  size_t checkedLength_ = 0;
  static constexpr size_t kResolvedCapacity = MAX_PATH + 8;  // room for "\\?\UNC\"
  wchar_t resolvedRoot_[kResolvedCapacity] = {};
  size_t resolvedRootLength_ = 0;
};
