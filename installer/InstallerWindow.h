#pragma once
// Identifiers of the start window and its controls, and the property numbers the handlers use.

#include <cstdint>

#include "base/Text.h"

inline constexpr uint32_t kInstallerWindow = 1375797249;  // 0x52010001
inline constexpr uint32_t kFolderBox = 369164292;
inline constexpr uint32_t kInstallButton = 369164294;
inline constexpr uint32_t kZipComponent = 369164297;

inline constexpr int32_t kWholeProperty = -1;  // element index: the whole property
// EditboxEx
inline constexpr int32_t kEditboxContent = 8;
inline constexpr int32_t kEditboxInputRestriction = 13;  // 1: the user cannot type
// ButtonEx
inline constexpr int32_t kButtonCaption = 8;
inline constexpr int32_t kButtonDisabled = 15;

// The folder box's content now: a new text each call, so every use sees the latest choice.
Text ReadFolderBox();
