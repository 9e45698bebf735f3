#pragma once
// Names of archive entries and where they land (portable: no Windows here).

#include <cstddef>

#include "runtime/Text.h"

// True when an entry of this name stays inside the destination: not empty, not absolute,
// no drive letter or ':' anywhere, and no component of dots alone that climbs (".." and the
// "..." forms Windows trims to ".."). Separators are "/" and a "\" that is not the trail
// byte of a double-byte GBK character.
bool IsSafeEntryName(const char* name);

// destination, with a final "\" added when it has none, then the name with "/" turned
// into "\" ("/" is never a GBK trail byte, so every one is a separator).
Text EntryPath(const Text& destination, const char* name);
