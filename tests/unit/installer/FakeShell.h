#pragma once
// A stand-in for the script host's shell object and the shortcut objects it makes: each call
// is written to a journal in order, any member can be told to fail, and the references that
// the program holds are counted, so a test can see what was called, with what, and that
// everything taken was given back.

#include <windows.h>
#include <oleauto.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Com.h"

class FakeAutomationObject : public IDispatch {
 public:
  FakeAutomationObject(std::vector<std::string>& journal, std::vector<std::string> members)
      : journal_(journal), members_(std::move(members)) {}
  virtual ~FakeAutomationObject() = default;

  // References other than the test's own.
  ULONG HeldByProgram() const { return references_ - 1; }
  // Members whose call returns an error.
  std::set<std::string> failing;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // The test owns the object and keeps its own reference; it is never deleted through here.
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (count != 1) return E_INVALIDARG;
    std::string name = Narrow(names[0]);
    for (size_t i = 0; i < members_.size(); ++i) {
      if (members_[i] == name) {
        ids[0] = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    if (id < 1 || static_cast<size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
    const std::string& name = members_[static_cast<size_t>(id) - 1];
    std::string entry = name;
    if (flags & DISPATCH_PROPERTYPUT) {
      entry += " = " + Describe(params->cArgs == 1 ? &params->rgvarg[0] : nullptr);
    } else {
      entry += "(";
      for (UINT i = params->cArgs; i > 0; --i) entry += (i < params->cArgs ? ", " : "") + Describe(&params->rgvarg[i - 1]);
      entry += ")";
    }
    journal_.push_back(entry);
    Called();
    if (failing.count(name)) return DISP_E_EXCEPTION;
    return Answer(name, result);
  }

  static std::string Narrow(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();
    return out;
  }

 protected:
  // What a call that does not fail gives back.
  virtual HRESULT Answer(const std::string&, VARIANT*) { return S_OK; }
  virtual void Called() {}

 private:
  // Texts in quotes (in the ANSI code page), 4-byte integers bare.
  static std::string Describe(const VARIANT* value) {
    if (value == nullptr) return "?";
    if (value->vt == VT_BSTR) return "\"" + Narrow(value->bstrVal ? value->bstrVal : L"") + "\"";
    if (value->vt == VT_I4) return std::to_string(value->lVal);
    return "vt" + std::to_string(value->vt);
  }

  std::vector<std::string>& journal_;
  std::vector<std::string> members_;
  ULONG references_ = 1;
};

class FakeShortcut : public FakeAutomationObject {
 public:
  FakeShortcut(std::vector<std::string>& journal, const FakeAutomationObject& maker)
      : FakeAutomationObject(journal, {"TargetPath", "WorkingDirectory", "IconLocation", "WindowStyle", "Description",
                                       "Arguments", "Hotkey", "Save"}),
        maker_(maker) {}
  // The most references the program held on the object that made this one while using this one.
  ULONG makerHeldWhileUsed = 0;

 protected:
  void Called() override {
    if (maker_.HeldByProgram() > makerHeldWhileUsed) makerHeldWhileUsed = maker_.HeldByProgram();
  }

 private:
  const FakeAutomationObject& maker_;
};

class FakeShell : public FakeAutomationObject {
 public:
  explicit FakeShell(std::vector<std::string>& journal)
      : FakeAutomationObject(journal, {"CreateShortcut"}), shortcut_(journal, *this) {}
  FakeShortcut& Shortcut() { return shortcut_; }
  // False: "CreateShortcut" succeeds but gives no object back.
  bool givesShortcut = true;

 protected:
  HRESULT Answer(const std::string&, VARIANT* result) override {
    if (givesShortcut && result) {
      result->vt = VT_DISPATCH;
      result->pdispVal = &shortcut_;
      shortcut_.AddRef();
    }
    return S_OK;
  }

 private:
  FakeShortcut shortcut_;
};
