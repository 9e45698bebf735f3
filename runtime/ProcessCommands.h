#pragma once
// Process commands of the run time.

#include <cstdint>
#include <optional>

#include "base/Text.h"

// Starts `commandLine` as given (no quoting added), in the current directory, without
// handle inheritance. With wait, returns when the process has ended; otherwise after it is
// idle or 1000 ms have passed. False when the process cannot be created.
bool RunProgram(const Text& commandLine, bool wait, std::optional<int32_t> showMode = std::nullopt);
