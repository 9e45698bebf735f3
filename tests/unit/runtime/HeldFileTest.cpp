// A file the run time writes and keeps open: what other handles may and may not do to it
// while it is held, and what is left when it cannot be written.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "TestFiles.h"
#include "runtime/FileCommands.h"

namespace {

constexpr char kContent[] = "PK\x03\x04 the shipped bytes";

ByteSpan View(const char* s) { return {reinterpret_cast<const uint8_t*>(s), strlen(s)}; }

std::string PathOf(const char* name) { return TempFolder() + name; }

// Opens with these rights and sharing; the error code when that fails, 0 when it opened.
DWORD OpenError(const std::string& path, DWORD access, DWORD share, std::string* content = nullptr) {
  HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  if (content) {
    char buffer[256];
    DWORD read = 0;
    ReadFile(h, buffer, sizeof buffer, &read, nullptr);
    content->assign(buffer, read);
  }
  CloseHandle(h);
  return 0;
}

struct Attempt {
  const char* name;
  DWORD access;
  DWORD share;
  DWORD error;  // 0: it opens
};

class WhileHeld : public testing::TestWithParam<Attempt> {};

TEST_P(WhileHeld, OtherHandlesMayOnlyReadBesideTheWriter) {
  const Attempt& a = GetParam();
  const std::string path = PathOf("vorrel-held-attempt.bin");
  HeldFile held = WriteBytesToHeldFile(path.c_str(), View(kContent));
  ASSERT_TRUE(held.IsHeld());
  std::string content;
  EXPECT_EQ(OpenError(path, a.access, a.share, &content), a.error);
  if (a.error == 0) {
    EXPECT_EQ(content, kContent);
  }
  held.Release();
  EXPECT_EQ(OpenError(path, a.access, a.share), 0u) << "once released";
  DeleteFileA(path.c_str());
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

INSTANTIATE_TEST_SUITE_P(
    Attempts, WhileHeld,
    testing::Values(Attempt{"WriterSharingEverything", GENERIC_WRITE, kShareAll, ERROR_SHARING_VIOLATION},
                    Attempt{"DeleterSharingEverything", DELETE, kShareAll, ERROR_SHARING_VIOLATION},
                    Attempt{"ReaderLettingWritersShare", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0},
                    // Why the extraction must let writers share the archive it reads.
                    Attempt{"ReaderDenyingWriters", GENERIC_READ, FILE_SHARE_READ, ERROR_SHARING_VIOLATION}),
    [](const testing::TestParamInfo<Attempt>& info) { return std::string(info.param.name); });

TEST(HeldFile, CannotBeDeletedOrRenamedUntilReleased) {
  const std::string path = PathOf("vorrel-held-rename.bin");
  const std::string moved = PathOf("vorrel-held-renamed.bin");
  DeleteFileA(moved.c_str());
  HeldFile held = WriteBytesToHeldFile(path.c_str(), View(kContent));
  ASSERT_TRUE(held.IsHeld());
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_FALSE(MoveFileA(path.c_str(), moved.c_str()));
  EXPECT_EQ(ReadWholeFile(path), kContent);

  // A moved holder keeps the hold; the one moved from holds nothing.
  HeldFile taken = std::move(held);
  EXPECT_FALSE(held.IsHeld());
  EXPECT_TRUE(taken.IsHeld());
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  taken.Release();
  EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST(HeldFile, ReplacesAnEarlierLongerFileWithExactlyTheBytes) {
  const std::string path = PathOf("vorrel-held-replace.bin");
  ASSERT_TRUE(WriteWholeFile(path, "an earlier and much longer content of the file"));
  WriteBytesToHeldFile(path.c_str(), View(kContent)).Release();
  EXPECT_EQ(ReadWholeFile(path), kContent);
  DeleteFileA(path.c_str());
}

TEST(HeldFile, NothingIsHeldWhenTheFileCannotBeWritten) {
  EXPECT_FALSE(WriteBytesToHeldFile(Text(), View(kContent)).IsHeld());
  const std::string missing = PathOf("vorrel-no-such-folder\\f.bin");
  EXPECT_FALSE(WriteBytesToHeldFile(missing.c_str(), View(kContent)).IsHeld());
  EXPECT_EQ(GetFileAttributesA(missing.c_str()), INVALID_FILE_ATTRIBUTES);

  // Open elsewhere, even only for reading: what is there stays as it was.
  const std::string busy = PathOf("vorrel-held-busy.bin");
  ASSERT_TRUE(WriteWholeFile(busy, "planted"));
  HANDLE reader = CreateFileA(busy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteBytesToHeldFile(busy.c_str(), View(kContent)).IsHeld());
  CloseHandle(reader);
  EXPECT_EQ(ReadWholeFile(busy), "planted");
  DeleteFileA(busy.c_str());
}

}  // namespace
