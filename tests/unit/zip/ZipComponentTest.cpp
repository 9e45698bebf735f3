// The component inside a real form window: progress reaches the bound handler as event 1,
// a handler's 0 stops, and nothing is raised once the window is gone.

#include <gtest/gtest.h>

#include "BuiltControls.h"
#include "runtime/Controls.h"
#include "runtime/Lifecycle.h"
#include "runtime/Program.h"
#include "runtime/Startup.h"
#include "support/FormBuilder.h"
#include "zip/ZipComponent.h"
#include "zip/ZipTestSupport.h"

using namespace ziptest;

namespace {

constexpr uint32_t kWindow = 0x52010001;
constexpr uint32_t kZip = 0x16010009;

// Every percentage OnProgress receives, in call order; SetUp clears it so each test starts empty.
std::vector<int32_t> seen;
// Zero-based index of the OnProgress call that answers 0; -1 means no call does.
int stopAt = -1;

int32_t OnProgress(int32_t percentage) {
  seen.push_back(percentage);
  // The call's index is the size after the push minus one: with stopAt 0 the first call answers 0,
  // and later calls answer 1.
  return static_cast<int>(seen.size()) - 1 == stopAt ? 0 : 1;
}

// The program's only event handler, at index 0 of the table TheProgram hands over.
const EventHandler kHandlers[] = {MakeHandler<&OnProgress>()};
const SupportLibrary* const kLibraries[] = {&CompressLibrary()};

const std::vector<uint8_t>& FormBytes() {
  static const std::vector<uint8_t> bytes = FormBuilder::Build({
      {kWindow,
       {{0x06010000, 1, 1, "", 50, 50, 200, 100, 0, {}}, {kZip, 1, 3, "ZIP压缩1", 10, 10, 26, 26, 0, {{1, 0}}}}},
  });
  return bytes;
}

class ZipComponentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitializeRuntime(); }
  // Each test has the window; one of them closes it.
  void SetUp() override {
    // The window is loaded again before every test because
    // ClosedWindowGetsNoEventsButExtractionRuns destroys it.
    LoadStartWindow(kWindow);
    seen.clear();
    stopAt = -1;
    // A fresh archive of three numbered files is written per test, so no test sees another's
    // output.
    WriteFileBytes(archive, MakeZip(NumberedFiles(3)));
  }
  ScratchFolder scratch;
  // Declared after scratch, so scratch is built first and its path exists when this initializer
  // runs.
  std::string archive = scratch / "a.zip";
  int32_t Extract() { return ExtractArchive(kWindow, kZip, Text(archive.c_str()), Text((scratch / "out").c_str())); }
};

}  // namespace

const ProgramDefinition& TheProgram() {
  // The static initializer leaves the form fields null and zero; each call fills them from
  // FormBytes.
  static ProgramDefinition program = {nullptr, {kHandlers, 1}, kLibraries, 1, nullptr, 0};
  program.formDescription = FormBytes().data();
  program.formDescriptionSize = static_cast<uint32_t>(FormBytes().size());
  return program;
}

TEST_F(ZipComponentTest, IsWindowlessAndExistsWithItsWindow) {
  Control* zip = FindControl(kWindow, kZip);
  ASSERT_NE(zip, nullptr);
  // The component has no window of its own; it exists through its form's window.
  EXPECT_EQ(zip->Window(), nullptr);
  EXPECT_TRUE(zip->Exists());
}

TEST_F(ZipComponentTest, ProgressReachesTheBoundHandler) {
  EXPECT_EQ(Extract(), 1);
  // Three entries give share i/3 × 100 after each entry, truncated: 0, 33.3→33, 66.6→66, then a
  // final 100.
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 33, 66, 100}));
}

TEST_F(ZipComponentTest, HandlerReturningZeroStopsWithOne) {
  stopAt = 0;
  EXPECT_EQ(Extract(), 1);
  // Answering 0 to the first event ends the run, still with 1, and leaves f1.txt unwritten.
  EXPECT_EQ(seen, std::vector<int32_t>{0});
  EXPECT_EQ(ReadFileBytes(scratch / "out\\f1.txt"), "<missing>");
}

TEST_F(ZipComponentTest, ArgumentNotGivenIsMinusOneWithoutEvent) {
  Text destination((scratch / "out").c_str());
  // A null argument returns -1 before any report, so the handler is never called.
  EXPECT_EQ(ExtractArchive(kWindow, kZip, nullptr, &destination), -1);
  EXPECT_TRUE(seen.empty());
}

TEST_F(ZipComponentTest, ClosedWindowGetsNoEventsButExtractionRuns) {
  HWND window = nullptr;
  ASSERT_EQ(LoadedFormWindows(&window, 1), 1);
  // Once the form's window is gone, extraction still writes files, but no event reaches the
  // handler.
  DestroyWindow(window);
  EXPECT_EQ(Extract(), 1);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(ReadFileBytes(scratch / "out\\f2.txt"), "data 2");
}
