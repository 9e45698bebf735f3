#pragma once
// COM automation commands of the run time: a holder of one object reference, creating an
// object, calling its methods and setting its properties by name. No Windows types here.
// COM must already be initialised on the calling thread (the run time's start-up does it).

#include <cstdint>
#include <initializer_list>

#include "base/Text.h"

struct IUnknown;

// Holds at most one reference to a COM object; empty when it holds none. Releases it when
// destroyed or overwritten.
class ComObject {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  ComObject(ComObject&& other) noexcept;
  ComObject& operator=(ComObject&& other) noexcept;
  ~ComObject();

  bool IsEmpty() const { return object_ == nullptr; }
  IUnknown* Get() const { return object_; }
  // Takes over a reference that the caller owns; the previous one is released.
  void Attach(IUnknown* object);
  void Release();

 private:
  IUnknown* object_ = nullptr;
};

// One argument of a call: omitted, a text (passed as a BSTR in the ANSI code page) or a
// 32-bit integer (passed as a 4-byte integer).
class ComArgument {
 public:
  enum class Kind : uint8_t { kOmitted, kText, kInteger };

  ComArgument() = default;  // omitted
  ComArgument(const Text& text) : kind_(Kind::kText), text_(text) {}    // NOLINT: as callers write it
  ComArgument(const char* text) : kind_(Kind::kText), text_(text) {}    // NOLINT
  ComArgument(int32_t value) : kind_(Kind::kInteger), integer_(value) {}  // NOLINT

  Kind GetKind() const { return kind_; }
  const Text& GetText() const { return text_; }
  int32_t GetInteger() const { return integer_; }

 private:
  Kind kind_ = Kind::kOmitted;
  Text text_;
  int32_t integer_ = 0;
};

// Creates an object and puts it into its running state. With a type-library file and a
// class name not in braces, the class is looked up in that library (a bare file name is
// taken from the system directory only); failing that, or without a library, the name is
// read as "{CLSID}" or a ProgID. On success the holder's previous reference is released and
// the new one stored; on failure the holder is left as it was.
bool CreateComObject(ComObject& holder, const Text& className, const Text& typeLibraryFile);

// Calls a method through IDispatch; trailing omitted arguments are dropped. Returns a new
// holder with the object that the method returned, or an empty one (empty holder, unknown
// name, failed call, or a result that is no object).
ComObject CallComMethod(ComObject& holder, const Text& method, std::initializer_list<ComArgument> args = {});

// Sets a property through IDispatch. False for an empty holder, an unknown name, an omitted
// value or a failed call.
bool SetComProperty(ComObject& holder, const Text& name, const ComArgument& value);

// Gives up the holder's reference; an empty holder stays empty.
void ReleaseComObject(ComObject& holder);
bool IsComObjectEmpty(const ComObject& holder);

namespace com_testing {
// Test seam: sees every SetComProperty call before the object does, so a test can check the
// values passed where an object's own behaviour differs between systems. Null to stop.
using PropertyObserver = void (*)(const Text& name, const ComArgument& value);
void ObservePropertySets(PropertyObserver observer);
// Test seam: makes the objects that CreateComObject would otherwise find, from the class name
// and library file as passed (a new reference, or null when none can be made), so that a test
// can put a fake in place of a system component and make it fail at any step. Null to stop.
using ObjectFactory = IUnknown* (*)(const Text& className, const Text& typeLibraryFile);
void CreateObjectsWith(ObjectFactory factory);
}  // namespace com_testing
