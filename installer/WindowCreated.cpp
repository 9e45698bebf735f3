/*
 * When the window is created, the folder box is set so the user cannot type in it.
 */
#include "installer/Handlers.h"
#include "installer/InstallerWindow.h"
#include "runtime/Properties.h"

void OnWindowCreated() {
  WriteControlProperty(kInstallerWindow, kFolderBox, kEditboxInputRestriction, kWholeProperty,
                       PropertyValue::OfInteger(1));
}
