#include "installer/SpecialFolders.h"

#include "base/PathText.h"
#include "base/TextCommands.h"
#include "runtime/Declared.h"

namespace {

// 260 is MAX_PATH, the size SHGetSpecialFolderPathA requires.
constexpr int32_t kPathBufferSize = 260;

// CSIDL values for the numbers 1 to 12; 0 where another function finds the folder.
constexpr int kFolderIds[13] = {
    0x0010,  // 0: desktop directory, as 3
    0x0005,  // 1: CSIDL_PERSONAL
    0x0006,  // 2: CSIDL_FAVORITES
    0x0010,  // 3: CSIDL_DESKTOPDIRECTORY
    0x0014,  // 4: CSIDL_FONTS
    0x000B,  // 5: CSIDL_STARTMENU
    0x0002,  // 6: CSIDL_PROGRAMS
    0x0007,  // 7: CSIDL_STARTUP
    0x001A,  // 8: CSIDL_APPDATA
    0, 0, 0,  // 9, 10, 11: Windows, system and temporary folders
    0x0020,  // 12: CSIDL_INTERNET_CACHE
};

// These three answer a buffer that is too small with the size they need (>= the buffer
// size) and leave no path in it, so only a smaller result is a path.
bool Fits(uint32_t result) { return result > 0 && result < static_cast<uint32_t>(kPathBufferSize); }

}  // namespace

Text GetSpecialFolder(int32_t number) {
  Text buffer = MakeBlankText(kPathBufferSize);
  if (number == 0) number = 3;
  bool found = false;
  switch (number) {
    case 9:
      found = Fits(declared::GetWindowsDirectoryA(buffer.Buffer(), kPathBufferSize));
      break;
    case 10:
      found = Fits(declared::GetSystemDirectoryA(buffer.Buffer(), kPathBufferSize));
      break;
    case 11:
      found = Fits(declared::GetTempPathA(kPathBufferSize, buffer.Buffer()));
      break;
    default:
      if (number >= 1 && number <= 12) {
        found = declared::SHGetSpecialFolderPathA(nullptr, buffer.Buffer(), kFolderIds[number], 0) != 0;
      }
      break;
  }
  if (!found) return Text();
  return WithTrailingBackslash(Text(buffer.c_str()));
}
