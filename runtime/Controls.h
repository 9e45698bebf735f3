#pragma once
// The contract between the run time and the support libraries that provide control classes
// (the skinned-control kit, the ZIP component). A class is named in a record by
// (class number, library number), both counted from 1.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "base/FormDescription.h"
#include "runtime/Events.h"
#include "runtime/Properties.h"

// Where a control is being built.
struct ControlSite {
  uint32_t windowId;            // the form window's identifier (0x52010001 for the start window)
  uint32_t controlId;           // the record's identifier
  HWND parent;                  // the form window
  const ControlRecord* record;  // stays valid while the window description lives
};

class Control {
 public:
  virtual ~Control() = default;
  // Builds the control from its record and class data. False when it cannot be made.
  virtual bool Create(const ControlSite& site) = 0;
  // The control's own window; null for a windowless component or once it is gone.
  virtual HWND Window() const = 0;
  // Whether the class's own properties (8 and up) can be reached now.
  virtual bool Exists() const { return Window() != nullptr && IsWindow(Window()); }
  // Class properties are numbered from 0 here (form property number - 8).
  virtual PropertyType TypeOf(int classProperty) const = 0;
  virtual PropertyValue GetProperty(int classProperty) = 0;
  // Applies at once; the value already has the property's type.
  virtual void SetProperty(int classProperty, const PropertyValue& value) = 0;
};

struct ControlClass {
  uint16_t classNumber;
  bool ownVisibility;   // decides its own visible/disabled state; record flags bits 0-1 not applied
  bool raisesEvents;
  std::unique_ptr<Control> (*make)();
};

using NotificationEntry = bool (*)(EventNotice& notice);

struct SupportLibrary {
  uint16_t libraryNumber;  // 2 the kit, 3 the compress library
  const ControlClass* classes;
  uint32_t classCount;
  void (*connect)(NotificationEntry entry);  // may be null
  void (*programEnding)();                   // may be null
};

// True while the form window with this identifier exists.
bool IsFormWindowAlive(uint32_t windowId);
// Every form window currently loaded (for modal helpers that disable them).
int LoadedFormWindows(HWND* out, int capacity);
