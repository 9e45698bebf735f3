#include "installer/PathHelpers.h"

#include "base/TextCommands.h"
#include "runtime/Declared.h"

Text GetFileNameFromPath(const Text& path, bool keepExtension) {
  const char* start = declared::PathFindFileNameA(path.Get());
  Text name = start ? Text(start) : Text();
  int32_t nameLength = GetTextLength(name);
  // Sought in the name alone, so the extension is a tail of it.
  int32_t extensionLength = GetTextLength(GetFileExtension(name));
  if (keepExtension) return name;
  return TakeLeft(name, nameLength - extensionLength);
}

Text GetFileExtension(const Text& path) {
  const char* dot = declared::PathFindExtensionA(path.Get());
  return dot ? Text(dot) : Text();
}
