/*
 * Checks the COM helpers in two ways. The first uses the system's WshShell automation object,
 * created by class name from a type library, by ProgID or by class id. The second uses
 * FakeDispatch, an IDispatch that records every Invoke so the DISPPARAMS built by CallComMethod
 * and SetComProperty can be compared exactly. The Com fixture opens OLE around each test on the
 * real object; the ComCalls tests attach the fake straight to a holder through Holding. Reference
 * counts on the fake show that each holder keeps exactly one reference and gives it back when it
 * is released or goes out of scope.
 */
#include "runtime/Com.h"

#include <windows.h>
#include <ole2.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

class Com : public ::testing::Test {
 protected:
  // A failed initialise stops the test before its body, so no creation is tried without OLE.
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override { OleUninitialize(); }
};

// GetSystemDirectoryA returns the length without the NUL, so Text takes exactly n characters. If
// the call fails, n is 0 and the result is only a backslash and the name.
Text SystemFile(const char* name) {
  char folder[MAX_PATH];
  UINT n = GetSystemDirectoryA(folder, MAX_PATH);
  return Text(folder, n) + "\\" + name;
}

}  // namespace

TEST_F(Com, ClassIsFoundInATypeLibraryOrByProgId) {
  // Each row pairs a class name with the library it is looked up in. The row with no library names
  // a ProgID, and the braced class id is looked up within the library.
  struct Case {
    const char* className;
    Text library;
  } cases[] = {
      {"WshShell", "wshom.ocx"},
      {"WshShell", SystemFile("wshom.ocx")},
      {"WScript.Shell", {}},
      {"{72C24DD5-D70A-438B-8A42-98424B88AFB8}", "wshom.ocx"},  // WshShell's class id
  };
  // A fresh holder for each row, so a success in one row cannot make a later row look filled.
  for (const Case& c : cases) {
    ComObject holder;
    EXPECT_TRUE(CreateComObject(holder, c.className, c.library)) << c.className;
    EXPECT_FALSE(IsComObjectEmpty(holder)) << c.className;
  }
}

TEST_F(Com, FailedCreationLeavesTheHolderAsItWas) {
  ComObject holder;
  ASSERT_TRUE(CreateComObject(holder, "WScript.Shell", {}));
  // Kept so the final check shows that none of the four failures released or replaced the object
  // already held.
  IUnknown* before = holder.Get();
  // An unknown class in a real library, an unknown ProgID, an empty name and a missing library
  // each fail.
  EXPECT_FALSE(CreateComObject(holder, "NoSuchClass", "wshom.ocx"));
  EXPECT_FALSE(CreateComObject(holder, "No.Such.ProgId", {}));
  EXPECT_FALSE(CreateComObject(holder, "", "wshom.ocx"));
  EXPECT_FALSE(CreateComObject(holder, "WshShell", "no-such-library.ocx"));  // no ProgID "WshShell" either
  EXPECT_EQ(holder.Get(), before);
}

TEST_F(Com, BareLibraryNameIsTakenFromTheSystemDirectoryOnly) {
  // A copy beside the program would be found by the library search; it must not be used.
  char here[MAX_PATH];
  // The copy is planted in the current directory, where a search for a bare name would look.
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  Text planted = Text(here) + "\\vorrel-planted-wshom.ocx";
  ASSERT_TRUE(CopyFileA(SystemFile("wshom.ocx").c_str(), planted.c_str(), FALSE));
  ComObject holder;
  EXPECT_FALSE(CreateComObject(holder, "WshShell", "vorrel-planted-wshom.ocx"));
  EXPECT_TRUE(CreateComObject(holder, "WshShell", planted));  // a full path is used as given
  // The object made from the copy is let go before the copy is deleted.
  holder.Release();
  DeleteFileA(planted.c_str());
}

TEST_F(Com, MethodReturningAnObjectGivesANewHolder) {
  ComObject shell;
  ASSERT_TRUE(CreateComObject(shell, "WshShell", "wshom.ocx"));
  // CreateShortcut returns an object, so the holder comes back filled; Save is never called, so
  // nothing is written at that path.
  ComObject shortcut = CallComMethod(shell, "CreateShortcut", {"C:\\vorrel-com-test.lnk"});
  ASSERT_FALSE(IsComObjectEmpty(shortcut));
  EXPECT_TRUE(SetComProperty(shortcut, "Description", "By:Trennick"));
  EXPECT_TRUE(SetComProperty(shortcut, "WindowStyle", 1));
  // An unknown property name and an omitted value both fail as property puts.
  EXPECT_FALSE(SetComProperty(shortcut, "NoSuchProperty", "x"));
  EXPECT_FALSE(SetComProperty(shortcut, "Description", ComArgument()));
  // A method that returns no object, and one that does not exist, give an empty holder.
  EXPECT_TRUE(IsComObjectEmpty(CallComMethod(shell, "ExpandEnvironmentStrings", {"%TEMP%"})));
  EXPECT_TRUE(IsComObjectEmpty(CallComMethod(shell, "NoSuchMethod", {})));
  // A call without its required argument fails.
  EXPECT_TRUE(IsComObjectEmpty(CallComMethod(shell, "CreateShortcut", {ComArgument()})));
}

TEST_F(Com, EmptyHolderCallsNothingAndReleaseEmpties) {
  ComObject empty;
  EXPECT_TRUE(IsComObjectEmpty(empty));
  // On an empty holder a method call gives an empty holder and a property put gives false.
  EXPECT_TRUE(IsComObjectEmpty(CallComMethod(empty, "Save", {})));
  EXPECT_FALSE(SetComProperty(empty, "TargetPath", "C:\\x.exe"));
  // Releasing a holder that is already empty is allowed and leaves it empty.
  ReleaseComObject(empty);
  EXPECT_TRUE(IsComObjectEmpty(empty));

  ComObject holder;
  ASSERT_TRUE(CreateComObject(holder, "WScript.Shell", {}));
  ComObject moved = std::move(holder);
  EXPECT_TRUE(IsComObjectEmpty(holder));  // NOLINT(bugprone-use-after-move): moving empties
  EXPECT_FALSE(IsComObjectEmpty(moved));
  ReleaseComObject(moved);
  EXPECT_TRUE(IsComObjectEmpty(moved));
}

namespace {

// What one IDispatch::Invoke received, arguments first to last.
struct Received {
  DISPID member = 0;
  WORD flags = 0;
  // Only the first named id is kept, which is enough for a property put's single named argument.
  UINT namedCount = 0;
  DISPID namedId = 0;
  // Parallel vectors: entry i of types, texts and numbers all describe the i-th argument as the
  // caller wrote it.
  std::vector<VARTYPE> types;
  std::vector<std::wstring> texts;  // BSTR arguments ("(null)" for a null one); "" for others
  std::vector<int32_t> numbers;     // VT_I4 value or VT_ERROR code; 0 for others
};

// Distinct ids handed out by GetIDsOfNames, so a recorded call shows which member Invoke was asked
// for.
constexpr DISPID kMethodId = 11, kPropertyId = 12;

// An automation object of two members, "Method" and "Property", that records each call.
class FakeDispatch final : public IDispatch {
 public:
  // What Invoke gives back: nothing, the object in returned, the integer 3, or DISP_E_EXCEPTION.
  enum class Answer { kNothing, kObject, kNumber, kFailure };

  // IUnknown and IDispatch are answered with the fake itself plus a new reference, as a successful
  // query must be.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Counts only. The fake lives on the stack, so Release never deletes, and tests read references
  // to see what holders took and gave back.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // The match ignores case, which is why "method" in lower case still reaches kMethodId; asking
  // for several names at once is refused.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (count != 1) return E_INVALIDARG;
    if (lstrcmpiW(names[0], L"Method") == 0) *ids = kMethodId;
    else if (lstrcmpiW(names[0], L"Property") == 0) *ids = kPropertyId;
    else return DISP_E_UNKNOWNNAME;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    Received r;
    r.member = member;
    r.flags = flags;
    r.namedCount = params->cNamedArgs;
    if (params->cNamedArgs > 0) r.namedId = params->rgdispidNamedArgs[0];
    // DISPPARAMS stores arguments last to first, so walking i down from cArgs-1 to 0 records them
    // in the caller's order. With three arguments, rgvarg[2] is the first.
    for (UINT i = params->cArgs; i-- > 0;) {
      const VARIANTARG& v = params->rgvarg[i];
      r.types.push_back(v.vt);
      if (v.vt != VT_BSTR) r.texts.push_back(L"");
      else r.texts.push_back(v.bstrVal ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : L"(null)");
      // Omitted arguments arrive as VT_ERROR, and their scode is kept so a test can see
      // DISP_E_PARAMNOTFOUND.
      r.numbers.push_back(v.vt == VT_I4 ? v.lVal : v.vt == VT_ERROR ? v.scode : 0);
    }
    // The call is recorded before the answer is applied, so calls that fail are counted too.
    calls.push_back(r);
    if (answer == Answer::kFailure) return DISP_E_EXCEPTION;
    if (result != nullptr && answer == Answer::kObject) {
      result->vt = VT_DISPATCH;
      result->pdispVal = returned;
      // The returned VARIANT owns this reference, and it is the one the caller's holder later
      // releases; the count on shortcut goes from 1 to 0.
      returned->AddRef();
    }
    if (result != nullptr && answer == Answer::kNumber) {
      result->vt = VT_I4;
      result->lVal = 3;
    }
    return S_OK;
  }

  long references = 0;
  Answer answer = Answer::kNothing;
  // The object given under kObject; it must be set before that answer is used.
  IDispatch* returned = nullptr;
  std::vector<Received> calls;
};

// A holder with its own reference to the fake.
ComObject Holding(FakeDispatch& fake) {
  ComObject holder;
  // Attach takes over a reference without adding one, so this AddRef is the holder's own and the
  // fake counts 1 while the holder lives.
  fake.AddRef();
  holder.Attach(&fake);
  return holder;
}

}  // namespace

TEST(ComCalls, TrailingOmittedArgumentsAreDroppedAndTheRestPassInOrder) {
  // The literals below are passed as ANSI text, so the test stops on a system whose ANSI code page
  // is not the one they are written in.
  ASSERT_EQ(GetACP(), 936u);  // the texts below are GBK
  struct Case {
    const char* name;
    ComObject (*call)(ComObject& holder);
    std::vector<VARTYPE> types;
    std::vector<std::wstring> texts;
    std::vector<int32_t> numbers;
  };
  // Trailing omitted arguments are cut, while one that sits between given arguments stays as
  // VT_ERROR with DISP_E_PARAMNOTFOUND.
  const Case cases[] = {
      {"one omitted argument", [](ComObject& h) { return CallComMethod(h, "Method", {ComArgument()}); }, {}, {}, {}},
      {"no arguments", [](ComObject& h) { return CallComMethod(h, "Method"); }, {}, {}, {}},
      {"text and integer, omitted ones after them",
       [](ComObject& h) { return CallComMethod(h, "method", {"安装", -7, ComArgument(), ComArgument()}); },
       {VT_BSTR, VT_I4},
       {L"\u5B89\u88C5", L""},
       {0, -7}},
      {"omitted between two given",
       [](ComObject& h) { return CallComMethod(h, "Method", {"a", ComArgument(), 3}); },
       {VT_BSTR, VT_ERROR, VT_I4},
       {L"a", L"", L""},
       {0, static_cast<int32_t>(DISP_E_PARAMNOTFOUND), 3}},
      {"empty text", [](ComObject& h) { return CallComMethod(h, "Method", {""}); }, {VT_BSTR}, {L""}, {0}},
  };
  for (const Case& c : cases) {
    // A fresh fake for each row, so its calls and references start from zero.
    FakeDispatch fake;
    {
      ComObject holder = Holding(fake);
      // The answer stays kNothing, so each call here returns an empty holder.
      EXPECT_TRUE(IsComObjectEmpty(c.call(holder))) << c.name;
      ASSERT_EQ(fake.calls.size(), 1u) << c.name;
      const Received& r = fake.calls[0];
      EXPECT_EQ(r.member, kMethodId) << c.name;
      EXPECT_EQ(r.flags, DISPATCH_METHOD) << c.name;
      EXPECT_EQ(r.namedCount, 0u) << c.name;
      EXPECT_EQ(r.types, c.types) << c.name;
      EXPECT_EQ(r.texts, c.texts) << c.name;
      EXPECT_EQ(r.numbers, c.numbers) << c.name;
      EXPECT_EQ(fake.references, 1) << c.name;  // only the holder's
    }
    // Once the holder's scope ends it has given its reference back, so the count returns to 0.
    EXPECT_EQ(fake.references, 0) << c.name;
  }
}

TEST(ComCalls, ReturnedObjectIsHeldAndAnythingElseGivesAnEmptyHolder) {
  FakeDispatch shell, shortcut;
  shell.returned = &shortcut;
  ComObject holder = Holding(shell);

  shell.answer = FakeDispatch::Answer::kObject;
  {
    ComObject result = CallComMethod(holder, "Method", {"x"});
    // The result holds the very object Invoke returned, with only the reference Invoke added.
    EXPECT_EQ(result.Get(), static_cast<IUnknown*>(&shortcut));
    EXPECT_EQ(shortcut.references, 1);
    ReleaseComObject(result);
    EXPECT_TRUE(IsComObjectEmpty(result));
    EXPECT_EQ(shortcut.references, 0);
  }
  // A number, nothing or a failure: anything but an object gives an empty holder.
  for (FakeDispatch::Answer answer : {FakeDispatch::Answer::kNumber, FakeDispatch::Answer::kNothing,
                                      FakeDispatch::Answer::kFailure}) {
    shell.answer = answer;
    EXPECT_TRUE(IsComObjectEmpty(CallComMethod(holder, "Method", {"x"}))) << static_cast<int>(answer);
  }
  size_t invoked = shell.calls.size();
  EXPECT_TRUE(IsComObjectEmpty(CallComMethod(holder, "NoSuchMethod", {"x"})));
  // GetIDsOfNames fails for the unknown name, so Invoke is never reached and nothing is recorded.
  EXPECT_EQ(shell.calls.size(), invoked);  // an unknown name calls nothing
  // None of the calls kept a reference to the shell; only the holder's remains.
  EXPECT_EQ(shell.references, 1);
}

TEST(ComCalls, PropertyIsPutAsTheOneNamedArgument) {
  FakeDispatch fake;
  ComObject holder = Holding(fake);
  EXPECT_TRUE(SetComProperty(holder, "Property", "安装"));
  EXPECT_TRUE(SetComProperty(holder, "Property", 1));
  ASSERT_EQ(fake.calls.size(), 2u);
  // Each put uses DISPATCH_PROPERTYPUT and passes the value as the one named argument,
  // DISPID_PROPERTYPUT.
  for (const Received& r : fake.calls) {
    EXPECT_EQ(r.member, kPropertyId);
    EXPECT_EQ(r.flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(r.namedCount, 1u);
    EXPECT_EQ(r.namedId, DISPID_PROPERTYPUT);
  }
  EXPECT_EQ(fake.calls[0].types, std::vector<VARTYPE>{VT_BSTR});
  EXPECT_EQ(fake.calls[0].texts[0], L"\u5B89\u88C5");
  EXPECT_EQ(fake.calls[1].types, std::vector<VARTYPE>{VT_I4});
  EXPECT_EQ(fake.calls[1].numbers[0], 1);

  fake.answer = FakeDispatch::Answer::kFailure;
  // A failure inside Invoke makes SetComProperty return false.
  EXPECT_FALSE(SetComProperty(holder, "Property", "x"));
  fake.answer = FakeDispatch::Answer::kNothing;
  // Counted before the next two calls so the check shows neither reached Invoke.
  size_t invoked = fake.calls.size();
  EXPECT_FALSE(SetComProperty(holder, "NoSuchProperty", "x"));
  EXPECT_FALSE(SetComProperty(holder, "Property", ComArgument()));
  EXPECT_EQ(fake.calls.size(), invoked);
  EXPECT_EQ(fake.references, 1);

  ComObject empty;
  EXPECT_FALSE(SetComProperty(empty, "Property", "x"));
  EXPECT_TRUE(IsComObjectEmpty(CallComMethod(empty, "Method", {"x"})));
}
