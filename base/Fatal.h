#pragma once
// The program's single fatal-error path. Declared here, defined by whoever builds base: the
// run time shows the "错误" box and ends the process with -1; the native build aborts.

[[noreturn]] void FatalError(const char* message);

// Messages shared by several callers.
inline constexpr const char kOutOfMemoryMessage[] = "内存不足";
