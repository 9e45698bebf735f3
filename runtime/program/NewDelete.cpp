// The program's operator new/delete and the standard library's error hooks, linked into
// the shipped executables only (not into the run-time library, so test programs keep the
// standard ones and their exceptions).
//
// Why: the program is built without exceptions, yet libstdc++'s own operator new and its
// std::__throw_* functions (called by std::vector and std::basic_string on a failed or
// oversized allocation) throw, which links the whole exception, terminate-handler,
// demangler and thread machinery (well over 150 KB). libstdc++ declares these hooks in
// <bits/functexcept.h> for -fno-exceptions code and takes a program's own definitions in a
// static link; every function of its functexcept object is defined here, so that object is
// never pulled in beside these. Each ends on the run time's one fatal-error path.

#include <cstddef>
#include <new>

#include "base/Fatal.h"
#include "base/Memory.h"

// Failure never returns, not even for the nothrow forms: the run time does not test for null.
void* operator new(std::size_t size) { return AllocateOrDie(size); }
void* operator new[](std::size_t size) { return AllocateOrDie(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrDie(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrDie(size); }

void operator delete(void* block) noexcept { FreeMemory(block); }
void operator delete[](void* block) noexcept { FreeMemory(block); }
void operator delete(void* block, std::size_t) noexcept { FreeMemory(block); }
void operator delete[](void* block, std::size_t) noexcept { FreeMemory(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { FreeMemory(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { FreeMemory(block); }

namespace {

constexpr char kOutOfRangeMessage[] = "下标越界";
constexpr char kPureVirtualMessage[] = "纯虚函数调用";
constexpr char kLibraryErrorMessage[] = "标准库内部错误";

}  // namespace

namespace std {

// Size overflows and failed allocations: out of memory. An index outside a container has its
// own message; the others cannot be reached by the program's code, and end the same way
// under a message of their own rather than in a silent abort.
[[noreturn]] void __throw_bad_alloc() { FatalError(kOutOfMemoryMessage); }
[[noreturn]] void __throw_bad_array_new_length() { FatalError(kOutOfMemoryMessage); }
[[noreturn]] void __throw_length_error(const char*) { FatalError(kOutOfMemoryMessage); }
[[noreturn]] void __throw_out_of_range(const char*) { FatalError(kOutOfRangeMessage); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { FatalError(kOutOfRangeMessage); }
[[noreturn]] void __throw_bad_exception() { FatalError(kLibraryErrorMessage); }
[[noreturn]] void __throw_bad_cast() { FatalError(kLibraryErrorMessage); }
[[noreturn]] void __throw_bad_typeid() { FatalError(kLibraryErrorMessage); }
[[noreturn]] void __throw_logic_error(const char*) { FatalError(kLibraryErrorMessage); }
[[noreturn]] void __throw_domain_error(const char*) { FatalError(kLibraryErrorMessage); }
[[noreturn]] void __throw_invalid_argument(const char*) { FatalError(kLibraryErrorMessage); }
[[noreturn]] void __throw_runtime_error(const char*) { FatalError(kLibraryErrorMessage); }
[[noreturn]] void __throw_range_error(const char*) { FatalError(kLibraryErrorMessage); }
[[noreturn]] void __throw_overflow_error(const char*) { FatalError(kLibraryErrorMessage); }
[[noreturn]] void __throw_underflow_error(const char*) { FatalError(kLibraryErrorMessage); }

}  // namespace std

// Called for a pure virtual function; without it the call would jump to address 0.
extern "C" [[noreturn]] void __cxa_pure_virtual() { FatalError(kPureVirtualMessage); }
