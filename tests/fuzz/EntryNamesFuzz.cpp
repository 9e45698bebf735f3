// The entry-name check over any UTF-16 name (the input's bytes, little-endian pairs): a name it
// accepts stays inside the destination, whatever Windows trims from its components.

#include <string>

#include "FuzzCheck.h"
#include "NameCheck.h"
#include "base/EntryNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring name(size / 2, L'\0');
  for (size_t i = 0; i < name.size(); ++i) name[i] = static_cast<wchar_t>(data[2 * i] | data[2 * i + 1] << 8);
  if (IsSafeEntryName(name.data(), name.size())) FUZZ_CHECK(StaysInside(name), "a name that climbs is accepted");
  return 0;
}
