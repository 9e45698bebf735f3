#pragma once
// The run time's single fatal-error path. Portable declaration; the Windows build shows
// the "错误" box and ends the process with -1, native test builds abort.

[[noreturn]] void FatalError(const char* message);

// Messages shared by several callers.
inline constexpr const char kOutOfMemoryMessage[] = "内存不足";
