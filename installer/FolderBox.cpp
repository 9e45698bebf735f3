/*
 * Reads the folder edit box's current content from the installer window.
 */
#include "installer/InstallerWindow.h"
#include "runtime/Properties.h"

Text ReadFolderBox() { return ReadControlText(kInstallerWindow, kFolderBox, kEditboxContent); }
