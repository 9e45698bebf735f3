/*
 * Builds a desktop shortcut. It turns name into a full .lnk path on the desktop, takes the working
 * directory from the target's backslash-separated pieces, then drives the WshShell COM object
 * through CreateShortcut, the property writes and Save. Each COM result replaces the previous
 * object in holder after that one is released.
 */
#include "installer/DesktopShortcut.h"

#include <utility>

#include "base/TextCommands.h"
#include "installer/PathHelpers.h"
#include "installer/SpecialFolders.h"
#include "runtime/Com.h"
#include "runtime/FileCommands.h"

bool CreateDesktopShortcut(Text& name, const Text& target, const Text& arguments, const std::optional<Text>& icon,
                           int32_t windowStyle, const Text& description, const Text& hotKey) {
  // For example, "C:\A\Tool.exe" becomes "Tool", and the extension is dropped.
  if (FindInText(name, "\\", 1, false) != -1) name = GetFileNameFromPath(name);

  Text desktop = GetSpecialFolder();
  if (FindInText(name, ".lnk", 1, true) == -1) {
    name = desktop + name + ".lnk";
  } else {
    name = desktop + name;
  }

  if (FileExists(name)) RemoveFile(name);

  // Every piece but the last, each followed by a backslash.
  TextArray pieces = SplitText(target, "\\");
  uint32_t count = pieces.Count();
  // Fewer than two pieces means the target has no backslash to take a folder from.
  if (count < 2) return false;
  Text workingDirectory;
  // For example, "C:\P\a.exe" splits into "C:", "P" and "a.exe", which gives "C:\P\".
  for (uint32_t i = 0; i + 1 < count; ++i) workingDirectory = workingDirectory + Text(pieces.At(i)) + "\\";

  ComObject holder;
  if (!CreateComObject(holder, "WshShell", "wshom.ocx")) return false;
  ComObject shortcut = CallComMethod(holder, "CreateShortcut", {name});
  ReleaseComObject(holder);
  holder = std::move(shortcut);
  if (IsComObjectEmpty(holder)) return false;

  // Only a refused target path ends the function. The results of the later property writes are not
  // checked.
  if (!SetComProperty(holder, "TargetPath", target)) return false;
  SetComProperty(holder, "WorkingDirectory", workingDirectory);
  Text iconLocation;
  if (icon.has_value()) {
    iconLocation = *icon;
  } else if (GetFileExtension(target) != Text()) {
    iconLocation = target + ",0";
  } else {
    iconLocation = "SHELL32.dll,4";
  }
  SetComProperty(holder, "IconLocation", iconLocation);
  SetComProperty(holder, "WindowStyle", windowStyle);
  SetComProperty(holder, "Description", description);
  SetComProperty(holder, "Arguments", arguments);
  SetComProperty(holder, "Hotkey", hotKey);

  ComObject saved = CallComMethod(holder, "Save", {ComArgument()});
  ReleaseComObject(holder);
  holder = std::move(saved);
  return true;
}
