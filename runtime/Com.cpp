/*
 * Creates COM objects from a type-library coclass name, a ProgID or a CLSID string, and drives
 * them through IDispatch. CallComMethod invokes a method with text, integer or omitted arguments
 * and keeps only an object result; SetComProperty performs a property put. Text arguments and
 * member names go from the ANSI code page into BSTRs. ComObject owns one reference, and two test
 * hooks can replace object creation and observe every property set.
 */
#include "runtime/Com.h"

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <utility>

#include "base/Fatal.h"
#include "base/Gbk.h"
#include "base/Memory.h"
#include "runtime/CodePage.h"
#include "runtime/ScopedWin.h"

namespace {

// When these test hooks are null, the real behaviour applies.
com_testing::PropertyObserver propertyObserver = nullptr;
com_testing::ObjectFactory objectFactory = nullptr;

// An owned BSTR; null when conversion failed.
class Bstr {
 public:
  Bstr() = default;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(value_); }
  BSTR Get() const { return value_; }
  BSTR Detach() {
    BSTR v = value_;
    value_ = nullptr;
    return v;
  }
  // The text in the ANSI code page as UTF-16; false when it cannot be converted.
  bool Convert(const Text& text) {
    // The text is measured first, then converted into a BSTR of exactly that many characters.
    // SysAllocStringLen leaves room for the terminator, so the capacity is length + 1.
    const int length = ToWide(text.Get(), text.Length(), kCodePageAnsi, false, nullptr, 0);
    if (length < 0) return false;
    BSTR value = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (value == nullptr) FatalError(kOutOfMemoryMessage);
    // If the conversion fails or differs in length, the new string is freed and the previous value
    // is kept.
    if (ToWide(text.Get(), text.Length(), kCodePageAnsi, false, value, static_cast<size_t>(length) + 1) != length) {
      SysFreeString(value);
      return false;
    }
    SysFreeString(value_);
    value_ = value;
    return true;
  }

 private:
  BSTR value_ = nullptr;
};

class TypeAttr {
 public:
  explicit TypeAttr(ITypeInfo* info) : info_(info) {
    // On failure, Get returns null and the destructor releases nothing.
    if (FAILED(info_->GetTypeAttr(&attr_))) attr_ = nullptr;
  }
  TypeAttr(const TypeAttr&) = delete;
  TypeAttr& operator=(const TypeAttr&) = delete;
  ~TypeAttr() {
    if (attr_) info_->ReleaseTypeAttr(attr_);
  }
  const TYPEATTR* Get() const { return attr_; }

 private:
  ITypeInfo* info_;
  TYPEATTR* attr_ = nullptr;
};

// Arguments in IDispatch order (last first); cleared and freed on scope exit.
class VariantArgs {
 public:
  explicit VariantArgs(size_t count) : count_(count) {
    if (count_ == 0) return;
    args_ = static_cast<VARIANTARG*>(AllocateOrDie(count_ * sizeof(VARIANTARG)));
    for (size_t i = 0; i < count_; ++i) VariantInit(&args_[i]);
  }
  VariantArgs(const VariantArgs&) = delete;
  VariantArgs& operator=(const VariantArgs&) = delete;
  ~VariantArgs() {
    for (size_t i = 0; i < count_; ++i) VariantClear(&args_[i]);
    FreeMemory(args_);
  }
  VARIANTARG* Get() { return args_; }
  UINT Count() const { return static_cast<UINT>(count_); }

 private:
  size_t count_;
  VARIANTARG* args_ = nullptr;
};

bool ToVariant(const ComArgument& argument, VARIANTARG* variant) {
  switch (argument.GetKind()) {
    case ComArgument::Kind::kText: {
      Bstr text;
      if (!text.Convert(argument.GetText())) return false;
      variant->vt = VT_BSTR;
      variant->bstrVal = text.Detach();
      return true;
    }
    case ComArgument::Kind::kInteger:
      variant->vt = VT_I4;
      variant->lVal = argument.GetInteger();
      return true;
    case ComArgument::Kind::kOmitted:
      variant->vt = VT_ERROR;
      // VT_ERROR with DISP_E_PARAMNOTFOUND is the IDispatch convention for an optional argument
      // that was left out.
      variant->scode = DISP_E_PARAMNOTFOUND;
      return true;
  }
  // Any other kind fails the conversion.
  return false;
}

void ClearExcepInfo(EXCEPINFO& info) {
  // Invoke may fill these strings on an exception; they are freed and the details dropped.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
}

// The dispatch interface and the member's id; false when either is missing.
bool FindMember(const ComObject& holder, const Text& name, ScopedComPtr<IDispatch>& dispatch, DISPID& id) {
  if (holder.IsEmpty()) return false;
  if (FAILED(holder.Get()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Out())))) return false;
  Bstr wideName;
  if (!wideName.Convert(name)) return false;
  LPOLESTR names[] = {wideName.Get()};
  return SUCCEEDED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
}

// A bare file name is taken from the system directory so that a copy planted beside the
// program is never loaded.
bool LibraryPath(const Text& file, Bstr& path) {
  const char* bytes = file.c_str();
  const size_t size = file.Length();
  bool bare = true;
  for (size_t i = 0; i < size;) {
    const size_t step = CharacterLength(bytes, i, size);
    // CharacterLength steps over whole multibyte characters, so a trail byte equal to a separator
    // does not count; only single-byte separators make the name non-bare. A step of 0 advances one
    // byte.
    if (step == 1 && (bytes[i] == '\\' || bytes[i] == '/' || bytes[i] == ':')) bare = false;
    i += step != 0 ? step : 1;
  }
  if (!bare) return path.Convert(file);
  char system[MAX_PATH];
  UINT length = GetSystemDirectoryA(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  return path.Convert(Text(system, length) + "\\" + file);
}

IUnknown* CreateFromTypeLibrary(const Text& className, const Text& typeLibraryFile) {
  Bstr path;
  if (!LibraryPath(typeLibraryFile, path)) return nullptr;
  ScopedComPtr<ITypeLib> library;
  // REGKIND_NONE: loading must not register the library, or a copy loaded from elsewhere
  // would replace the system's registration that the object's own IDispatch relies on.
  if (FAILED(LoadTypeLibEx(path.Get(), REGKIND_NONE, library.Out()))) return nullptr;
  Bstr name;  // FindName may rewrite the name's case in place, so it gets its own buffer
  if (!name.Convert(className)) return nullptr;

  constexpr USHORT kMaxMatches = 16;
  ITypeInfo* infos[kMaxMatches] = {};
  MEMBERID ids[kMaxMatches];
  // found goes in as the array size and comes back as the number of matches.
  USHORT found = kMaxMatches;
  if (FAILED(library->FindName(name.Get(), 0, infos, ids, &found))) return nullptr;
  ScopedComPtr<ITypeInfo> coclass;
  int classes = 0;
  // Each returned ITypeInfo reference is released by its ScopedComPtr, except the one moved into
  // coclass.
  for (USHORT i = 0; i < found && i < kMaxMatches; ++i) {
    ScopedComPtr<ITypeInfo> info(infos[i]);
    bool isClass = false;
    {
      TypeAttr attr(info.Get());
      isClass = attr.Get() && attr.Get()->typekind == TKIND_COCLASS;
    }
    if (isClass && ++classes == 1) coclass = std::move(info);
  }
  // Exactly one coclass must match. Zero or several fail here, and CreateComObject then tries the
  // class name.
  if (classes != 1) return nullptr;
  IUnknown* object = nullptr;
  if (FAILED(coclass->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)))) object = nullptr;
  return object;
}

IUnknown* CreateFromClassName(const Text& className) {
  Bstr name;
  if (!name.Convert(className)) return nullptr;
  CLSID id;
  // A leading brace means a CLSID string; anything else is looked up as a ProgID.
  HRESULT hr = className.c_str()[0] == '{' ? CLSIDFromString(name.Get(), &id) : CLSIDFromProgID(name.Get(), &id);
  if (FAILED(hr)) return nullptr;
  IUnknown* object = nullptr;
  if (FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&object)))) {
    return nullptr;
  }
  return object;
}

}  // namespace

ComObject::ComObject(ComObject&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }

// Moving into itself is skipped; otherwise Attach releases the reference held before.
ComObject& ComObject::operator=(ComObject&& other) noexcept {
  if (this != &other) {
    IUnknown* taken = other.object_;
    other.object_ = nullptr;
    Attach(taken);
  }
  return *this;
}

ComObject::~ComObject() { Release(); }

void ComObject::Attach(IUnknown* object) {
  IUnknown* old = object_;
  object_ = object;
  if (old) old->Release();
}

void ComObject::Release() { Attach(nullptr); }

bool CreateComObject(ComObject& holder, const Text& className, const Text& typeLibraryFile) {
  if (className.IsEmpty()) return false;
  IUnknown* object = nullptr;
  if (objectFactory) {
    object = objectFactory(className, typeLibraryFile);
  } else {
    // The type library is tried only when a file is given and the name is not a CLSID string;
    // failure falls back to the class-name lookup.
    if (!typeLibraryFile.IsEmpty() && className.c_str()[0] != '{') object = CreateFromTypeLibrary(className, typeLibraryFile);
    if (object == nullptr) object = CreateFromClassName(className);
  }
  if (object == nullptr) return false;
  // OleRun puts the object into its running state; if it fails, the new reference is released and
  // holder is untouched.
  if (FAILED(OleRun(object))) {
    object->Release();
    return false;
  }
  holder.Attach(object);
  return true;
}

ComObject CallComMethod(ComObject& holder, const Text& method, std::initializer_list<ComArgument> args) {
  ComObject result;
  ScopedComPtr<IDispatch> dispatch;
  DISPID id;
  if (!FindMember(holder, method, dispatch, id)) return result;

  size_t count = args.size();
  while (count > 0 && args.begin()[count - 1].GetKind() == ComArgument::Kind::kOmitted) --count;
  VariantArgs variants(count);
  for (size_t i = 0; i < count; ++i) {
    // IDispatch expects reversed order: with three arguments, the first goes to slot 2. A failed
    // conversion returns an empty result without invoking.
    if (!ToVariant(args.begin()[i], &variants.Get()[count - 1 - i])) return result;
  }
  DISPPARAMS params = {variants.Get(), nullptr, variants.Count(), 0};
  VARIANT returned;
  VariantInit(&returned);
  EXCEPINFO exception = {};
  UINT badArgument = 0;
  HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &returned,
                                &exception, &badArgument);
  ClearExcepInfo(exception);
  // Only an object result is kept; any other return value is cleared below.
  if (SUCCEEDED(hr) && (returned.vt == VT_DISPATCH || returned.vt == VT_UNKNOWN) && returned.punkVal != nullptr) {
    result.Attach(returned.punkVal);  // takes the variant's reference
    // Setting the type to VT_EMPTY keeps VariantClear from releasing the reference that result now
    // owns.
    returned.vt = VT_EMPTY;
  }
  VariantClear(&returned);
  return result;
}

bool SetComProperty(ComObject& holder, const Text& name, const ComArgument& value) {
  // The observer sees every set, including omitted values and sets that later fail.
  if (propertyObserver) propertyObserver(name, value);
  if (value.GetKind() == ComArgument::Kind::kOmitted) return false;
  ScopedComPtr<IDispatch> dispatch;
  DISPID id;
  if (!FindMember(holder, name, dispatch, id)) return false;
  VariantArgs variants(1);
  if (!ToVariant(value, variants.Get())) return false;
  DISPID named = DISPID_PROPERTYPUT;
  // A property put requires its single argument to be named DISPID_PROPERTYPUT.
  DISPPARAMS params = {variants.Get(), &named, 1, 1};
  EXCEPINFO exception = {};
  UINT badArgument = 0;
  HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                                &exception, &badArgument);
  ClearExcepInfo(exception);
  return SUCCEEDED(hr);
}

void ReleaseComObject(ComObject& holder) { holder.Release(); }

bool IsComObjectEmpty(const ComObject& holder) { return holder.IsEmpty(); }

namespace com_testing {
void ObservePropertySets(PropertyObserver observer) { propertyObserver = observer; }
void CreateObjectsWith(ObjectFactory factory) { objectFactory = factory; }
}  // namespace com_testing
