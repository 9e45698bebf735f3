// The form-description reader over any bytes, and the class-data reader over what it accepts
// (the kit reads each record's class data so). An accepted description's spans lie inside the
// input and every record has a class and library; a refused one leaves nothing behind.

#include <vector>

#include "FuzzCheck.h"
#include "base/ClassData.h"
#include "base/FormDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<WindowDescription> windows;
  if (!ReadFormDescription(data, size, windows)) {
    FUZZ_CHECK(windows.empty(), "a refused description leaves windows behind");
    return 0;
  }
  FUZZ_CHECK(!windows.empty(), "an accepted description has no window");
  for (const WindowDescription& window : windows) {
    FUZZ_CHECK(!window.records.empty(), "an accepted window has no record");
    for (const ControlRecord& record : window.records) {
      FUZZ_CHECK(record.classNumber != 0 && record.libraryNumber != 0, "a record without class or library");
      FUZZ_CHECK(Inside(record.classData, data, size), "class data outside the description");
      FUZZ_CHECK(Inside(record.mousePointer, data, size), "a mouse pointer outside the description");
      ClassData classData;
      if (ReadClassData(record.classData, classData)) {
        for (const ByteSpan& image : classData.images) {
          FUZZ_CHECK(Inside(image, record.classData.data, record.classData.size), "an image outside its class data");
        }
      }
    }
  }
  return 0;
}
