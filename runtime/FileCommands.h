#pragma once
// File commands of the run time: whether a file exists, deleting one. No Windows types here.

#include "base/Text.h"

// True when FindFirstFileA finds an entry for `name`: a folder counts, and wildcards match
// as that function matches them.
bool FileExists(const Text& name);
// True when DeleteFileA(name) succeeded; on failure nothing was deleted.
bool RemoveFile(const Text& name);
