/*
 * Reads and writes control properties by number. Locate finds the form and the control's record.
 * Numbers 8 and up go through LiveControl to the control's own GetProperty or SetProperty,
 * converted to the type that TypeOf reports. Numbers 0 to 7 are common properties: they are read
 * from the live window when one exists, otherwise from the record. Writes update the record, and
 * also the window when it exists, so a control that is not yet built reads back what was written.
 */
#include "runtime/Properties.h"

#include <windows.h>

#include "base/Fatal.h"
#include "runtime/RuntimeState.h"

namespace {

constexpr char kNoDescription[] = "未载入欲访问窗口组件所在的窗口";
constexpr char kWindowNotLoaded[] = "指定窗口尚未载入";

enum CommonProperty { kLeft, kTop, kWidth, kHeight, kTag, kVisible, kDisabled, kMousePointer };

struct Target {
  FormInstance* form;
  ControlRecord* record;  // null when the window holds no such control
  Control* control;       // null until built
};

// A missing form is fatal. A missing control gives a target with a null record: common reads then
// fall back to a default record, and common writes are ignored.
Target Locate(uint32_t window, uint32_t control) {
  FormInstance* form = runtime_state::FindForm(window);
  if (form == nullptr) FatalError(kNoDescription);
  int index = runtime_state::FindRecord(*form, control);
  if (index < 0) return {form, nullptr, nullptr};
  auto i = static_cast<size_t>(index);
  return {form, &form->description.records[i], form->controls[i].get()};
}

// The class's own properties need the control's window to exist.
Control& LiveControl(const Target& t, uint32_t window) {
  if (t.control == nullptr || !IsFormWindowAlive(window) || !t.control->Exists()) {
    FatalError(kWindowNotLoaded);
  }
  return *t.control;
}

HWND LiveWindow(const Target& t) {
  HWND w = t.control ? t.control->Window() : nullptr;
  return (w != nullptr && IsWindow(w)) ? w : nullptr;
}

// Only the field that belongs to the target type is used. Logical becomes integer != 0, while an
// integer given for a Text property becomes its empty text field.
PropertyValue ConvertTo(PropertyType type, const PropertyValue& value) {
  switch (type) {
    case PropertyType::Integer: return PropertyValue::OfInteger(value.integer);
    case PropertyType::Logical: return PropertyValue::OfLogical(value.integer != 0);
    case PropertyType::Text: return PropertyValue::OfText(value.text);
    case PropertyType::Bytes: {
      PropertyValue v;
      v.type = PropertyType::Bytes;
      v.bytes = value.bytes;
      return v;
    }
  }
  // This is reached only for a type outside the enumeration.
  return {};
}

// Left/top relative to the parent's client area (the screen for a top-level window).
RECT PlacedRect(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  // Only WS_CHILD windows are mapped into their parent's client area. MapWindowPoints with a count
  // of two converts both corners of the RECT.
  if (HWND parent = GetParent(w); parent != nullptr && (GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD)) {
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

PropertyValue ReadCommon(const Target& t, int32_t property) {
  static const ControlRecord kNone;
  const ControlRecord& r = t.record ? *t.record : kNone;
  HWND w = LiveWindow(t);
  // For properties 0 to 3 with a live window, the property number indexes `values`. A rect of
  // (100,50)-(400,250) gives left 100, top 50, width 300 and height 200.
  if (w != nullptr && property >= kLeft && property <= kHeight) {
    RECT rect = PlacedRect(w);
    const LONG values[] = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    return PropertyValue::OfInteger(values[property]);
  }
  switch (property) {
    case kLeft: return PropertyValue::OfInteger(r.left);
    case kTop: return PropertyValue::OfInteger(r.top);
    case kWidth: return PropertyValue::OfInteger(r.width);
    case kHeight: return PropertyValue::OfInteger(r.height);
    case kTag: return PropertyValue::OfText(r.tag);
    // IsWindowVisible is false when any ancestor is hidden, even if this window's own visible
    // style is set.
    case kVisible: return PropertyValue::OfLogical(w ? IsWindowVisible(w) != FALSE : (r.flags & kFlagVisible) != 0);
    case kDisabled: return PropertyValue::OfLogical(w ? IsWindowEnabled(w) == FALSE : (r.flags & kFlagDisabled) != 0);
    // The default case handles the mouse pointer. Properties 0 to 3 with no live window fall
    // through to the record cases above.
    default: {
      PropertyValue v;
      v.type = PropertyType::Bytes;
      v.bytes.assign(r.mousePointer.data, r.mousePointer.data + r.mousePointer.size);
      return v;
    }
  }
}

uint32_t WithFlag(uint32_t flags, uint32_t flag, bool set) { return set ? (flags | flag) : (flags & ~flag); }

// Position and size writes break out of the switch to a MoveWindow that uses all four record
// values. Writing left 10 therefore moves the window using the record's stored top, width and
// height, not the window's current ones.
void WriteCommon(const Target& t, int32_t property, const PropertyValue& value) {
  if (t.record == nullptr) return;
  ControlRecord& r = *t.record;
  HWND w = LiveWindow(t);
  switch (property) {
    case kLeft: r.left = value.integer; break;
    case kTop: r.top = value.integer; break;
    case kWidth: r.width = value.integer; break;
    case kHeight: r.height = value.integer; break;
    case kTag: r.tag = value.text; return;
    case kVisible:
      r.flags = WithFlag(r.flags, kFlagVisible, value.integer != 0);
      if (w) ShowWindow(w, value.integer ? SW_SHOWNA : SW_HIDE);
      return;
    case kDisabled:
      r.flags = WithFlag(r.flags, kFlagDisabled, value.integer != 0);
      if (w) EnableWindow(w, value.integer ? FALSE : TRUE);
      return;
    default: return;  // the mouse pointer stays as stored
  }
  if (w) MoveWindow(w, r.left, r.top, r.width, r.height, TRUE);
}

PropertyType CommonType(int32_t property) {
  switch (property) {
    case kTag: return PropertyType::Text;
    case kVisible:
    case kDisabled: return PropertyType::Logical;
    case kMousePointer: return PropertyType::Bytes;
    default: return PropertyType::Integer;
  }
}

}  // namespace

PropertyValue ReadControlProperty(uint32_t window, uint32_t control, int32_t property, int32_t element) {
  (void)element;  // no compound property is read in parts here
  Target t = Locate(window, control);
  // A class property number is the property number minus 8; for example, 8 becomes 0, which is the
  // form window's title.
  if (property >= 8) {
    Control& c = LiveControl(t, window);
    int classProperty = property - 8;
    PropertyValue answer = c.GetProperty(classProperty);
    PropertyType type = c.TypeOf(classProperty);
    // Here a logical is true only when the integer is exactly 1, so a control answering 2 reads as
    // false, unlike ConvertTo's != 0.
    if (type == PropertyType::Logical) return PropertyValue::OfLogical(answer.integer == 1);
    return ConvertTo(type, answer);
  }
  // A negative number reads as the default value, integer 0.
  if (property < 0) return {};
  return ReadCommon(t, property);
}

void WriteControlProperty(uint32_t window, uint32_t control, int32_t property, int32_t element,
                          const PropertyValue& value) {
  (void)element;
  Target t = Locate(window, control);
  if (property >= 8) {
    Control& c = LiveControl(t, window);
    int classProperty = property - 8;
    // The value is converted to the class's reported type before the control sees it.
    c.SetProperty(classProperty, ConvertTo(c.TypeOf(classProperty), value));
    return;
  }
  if (property < 0) return;
  WriteCommon(t, property, ConvertTo(CommonType(property), value));
}
