#pragma once
// The shell shortcut (.lnk) on the desktop, made through the Windows Script Host shell object.

#include <cstdint>
#include <optional>

#include "base/Text.h"

// Creates "<desktop>\<name>.lnk" pointing at `target`, its working directory the target's
// folder. A name with a backslash is cut to its file name without extension; a name that
// already holds ".lnk" (any case) gets none appended. A file already at that path is
// deleted first. On return `name` holds the shortcut's full path, whatever the result.
// An omitted icon means the target's own icon (",0") or, for a target without extension,
// SHELL32.dll's fourth. False when the target has no backslash, the shell or shortcut
// object cannot be made or the target is refused; the outcome of saving is not reported.
bool CreateDesktopShortcut(Text& name, const Text& target, const Text& arguments = {},
                           const std::optional<Text>& icon = std::nullopt, int32_t windowStyle = 0,
                           const Text& description = {}, const Text& hotKey = {});
