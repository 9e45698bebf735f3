/*
 * Tests the registry writer, the standard-folder lookup and the pump for pending events. Registry
 * tests work under a scratch key in HKEY_CURRENT_USER, which the fixture deletes before and after
 * each test so that leftovers from one run cannot satisfy the next. The pump test counts WM_APP
 * messages on a message-only window.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/PathText.h"
#include "runtime/MessagePumps.h"
#include "runtime/SystemCommands.h"

namespace {

constexpr char kTestKey[] = "Software\\VorrelSystemCommandsTest";

std::string ReadText(const char* key, const char* value) {
  char data[256] = {};
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  if (RegGetValueA(HKEY_CURRENT_USER, key, value, RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS) return "<none>";
  return type == REG_SZ ? std::string(data) : "<type " + std::to_string(type) + ">";
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }
};

// The view leaves out the terminating NUL, so "\x01\x02" gives exactly two bytes.
ByteSpan View(const char* s) { return {reinterpret_cast<const uint8_t*>(s), strlen(s)}; }

// Counts WM_APP messages that reach CountingWindowProc; the test resets it before posting.
int seen = 0;

LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) ++seen;
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// The path splits at its last backslash into a key and a value name, so the intermediate keys Sub
// and Deep have to be created along the way.
TEST_F(RegistryTest, TextValueCreatesKeyWithParentsAndKeepsItsNul) {
  EXPECT_TRUE(
      WriteRegistryValue(3, "Software\\VorrelSystemCommandsTest\\Sub\\Deep\\Name", RegistryData::OfText("V1.0")));
  EXPECT_EQ(ReadText("Software\\VorrelSystemCommandsTest\\Sub\\Deep", "Name"), "V1.0");
  // Overwritten in place when the key exists.
  EXPECT_TRUE(WriteRegistryValue(3, "Software\\VorrelSystemCommandsTest\\Sub\\Deep\\Name", RegistryData::OfText("V2")));
  EXPECT_EQ(ReadText("Software\\VorrelSystemCommandsTest\\Sub\\Deep", "Name"), "V2");
  // A size query with no buffer reports 3 bytes for "V2", which counts the stored NUL.
  DWORD size = 0;
  RegGetValueA(HKEY_CURRENT_USER, "Software\\VorrelSystemCommandsTest\\Sub\\Deep", "Name", RRF_RT_REG_SZ, nullptr,
               nullptr, &size);
  EXPECT_EQ(size, 3u);
}

TEST_F(RegistryTest, TrailByteBackslashIsNoSplitPoint) {
  // 0x95 0x5C is one character: the value name is "N\x95\\ame" under the test key.
  EXPECT_TRUE(WriteRegistryValue(0, "Software\\VorrelSystemCommandsTest\\N\x95\\ame", RegistryData::OfText("x")));
  EXPECT_EQ(ReadText(kTestKey, "N\x95\\ame"), "x");
}

TEST_F(RegistryTest, PathWithoutBackslashNamesValueUnderRoot) {
  // Any root number outside 1, 2, 4, 5 is HKEY_CURRENT_USER.
  EXPECT_TRUE(WriteRegistryValue(99, "VorrelSystemCommandsTestValue", RegistryData::OfText("top")));
  char data[16] = {};
  DWORD size = sizeof data;
  EXPECT_EQ(
      RegGetValueA(HKEY_CURRENT_USER, nullptr, "VorrelSystemCommandsTestValue", RRF_RT_REG_SZ, nullptr, data, &size),
      ERROR_SUCCESS);
  EXPECT_STREQ(data, "top");
  // This value lies outside the fixture's key, so the test removes it itself.
  RegDeleteValueA(HKEY_CURRENT_USER, "VorrelSystemCommandsTestValue");
}

// An integer is stored as REG_DWORD with its two's-complement bits, so -2 reads back as
// 0xFFFFFFFE; bytes are stored as REG_BINARY with their exact length and no terminator.
TEST_F(RegistryTest, IntegerAndBytesTakeTheirTypes) {
  EXPECT_TRUE(WriteRegistryValue(0, "Software\\VorrelSystemCommandsTest\\Int", RegistryData::OfInteger(-2)));
  EXPECT_TRUE(
      WriteRegistryValue(0, "Software\\VorrelSystemCommandsTest\\Bin", RegistryData::OfBytes(View("\x01\x02"))));
  DWORD number = 0, size = sizeof number, type = 0;
  RegGetValueA(HKEY_CURRENT_USER, kTestKey, "Int", RRF_RT_ANY, &type, &number, &size);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(number, 0xFFFFFFFEu);
  uint8_t bytes[8] = {};
  size = sizeof bytes;
  RegGetValueA(HKEY_CURRENT_USER, kTestKey, "Bin", RRF_RT_ANY, &type, bytes, &size);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 2u);
}

// Number 11 must match GetTempPathA, including its trailing backslash, while every other number
// tried must give empty text.
TEST(GetStandardFolder, ElevenIsTheTemporaryFolderAndNoOtherNumberNamesOne) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  EXPECT_STREQ(GetStandardFolder(11).c_str(), temp);
  EXPECT_TRUE(EndsWithBackslash(GetStandardFolder(11)));
  for (int32_t number : {-1, 0, 1, 3, 9, 10, 12}) EXPECT_TRUE(GetStandardFolder(number).IsEmpty()) << number;
}

TEST(ProcessPendingEvents, DispatchesWaitingMessagesAndLeavesQuitQueued) {
  seen = 0;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = CountingWindowProc;
  windowClass.lpszClassName = "VorrelPendingTest";
  RegisterClassA(&windowClass);
  // A parent of HWND_MESSAGE makes a message-only window, which receives posted messages but is
  // never shown.
  HWND window = CreateWindowA("VorrelPendingTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  PostMessageA(window, WM_APP, 0, 0);
  PostMessageA(window, WM_APP, 0, 0);
  // A real WM_QUIT in the queue's order (PostQuitMessage would only raise a flag).
  PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 7, 0);
  PostMessageA(window, WM_APP, 0, 0);
  ProcessPendingEvents();
  EXPECT_EQ(seen, 2);
  MSG message;
  // After the first pump the next message must be the quit message carrying code 7; the second
  // pump then handles the last WM_APP.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 7u);
  ProcessPendingEvents();  // the message behind the quit message
  EXPECT_EQ(seen, 3);
  DestroyWindow(window);
  // The queue is drained so that no stray message reaches later tests.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}
