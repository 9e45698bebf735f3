#pragma once
// The start window's form description, generated at build time from InstallerWindow.json.

#include <cstdint>

extern const uint8_t kInstallerWindowForm[];
extern const uint32_t kInstallerWindowFormSize;
