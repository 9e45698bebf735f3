// What the run time needs from the Installer: its start routine, handlers, libraries and form.

#include "InstallerWindowHandlers.h"
#include "installer/Handlers.h"
#include "installer/StartInstaller.h"
#include "resources/form/InstallerWindowForm.h"
#include "runtime/Program.h"

// Declared here rather than through the libraries' headers, which bring in <windows.h>.
struct SupportLibrary;
const SupportLibrary& SkinKitLibrary();
const SupportLibrary& CompressLibrary();

namespace {

#define VORREL_HANDLER_ENTRY(Name) MakeHandler<&Name>(),
constexpr EventHandler kHandlers[] = {INSTALLER_WINDOW_HANDLERS(VORREL_HANDLER_ENTRY)};
#undef VORREL_HANDLER_ENTRY

}  // namespace

const ProgramDefinition& TheProgram() {
  static const SupportLibrary* const libraries[] = {&SkinKitLibrary(), &CompressLibrary()};
  static const ProgramDefinition program = {
      &StartInstaller,
      {kHandlers, sizeof(kHandlers) / sizeof(kHandlers[0])},
      libraries,
      sizeof(libraries) / sizeof(libraries[0]),
      kInstallerWindowForm,
      kInstallerWindowFormSize,
  };
  return program;
}
