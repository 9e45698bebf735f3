#pragma once
// Paths of the system's standard folders, each ending in a backslash.

#include <cstdint>

#include "base/Text.h"

// 0 or 3 desktop directory, 1 documents, 2 favourites, 4 fonts, 5 start menu, 6 programs,
// 7 start-up, 8 application data, 9 Windows, 10 system, 11 temporary, 12 Internet cache.
// The current user's folder, never created; the empty text when it cannot be found or the
// number names none.
Text GetSpecialFolder(int32_t number = 0);
