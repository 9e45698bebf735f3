#pragma once
// The kit's modal message box.

#include <cstdint>
#include <optional>

#include "base/Text.h"
#include "base/TextCommands.h"

// The arguments the box acts on, numbered by their place among its thirteen; an omitted one
// keeps the kit's default. The icon (1), the owner (3) and the message colour (8) are not
// offered: the box shows no icon, centres on the active form window and writes in the kit's
// text colour.
struct MessageBoxArgs {
  std::optional<Text> title;                // 2: the box's caption (default empty)
  std::optional<Text> message;              // 4
  std::optional<int32_t> defaultButton;     // 5: 1-based button that Enter presses (default 1)
  std::optional<const TextArray*> buttons;  // 6: one button per caption (default one "确定")
  std::optional<int32_t> width;             // 7: minimum width in pixels (default 260)
  std::optional<uint32_t> backColour;       // 9: 0x00BBGGRR
  std::optional<uint32_t> titleBarColour;   // 10
  std::optional<Text> fontFace;             // 11: default "宋体"
  std::optional<int32_t> fontHeight;        // 12: pixels, default 12
  std::optional<int32_t> timeout;           // 13: milliseconds until it closes by itself (0/omitted: never)
};

// Shows the box and returns once it is gone: the 1-based index of the button pressed,
// 0 when it was closed otherwise (Esc, its close button, the time-out). The program's form
// windows are disabled meanwhile and each gets its former state back afterwards (one that was
// disabled before stays disabled); then the windows that were in the foreground and active
// are so again. A WM_QUIT that arrives while it is open is posted again after it closes.
int ShowMessageBox(const MessageBoxArgs& args);
