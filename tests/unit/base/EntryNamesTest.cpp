/*
 * Table-driven checks of IsSafeEntryName, which takes a wide-character name with its length and
 * says whether an archive entry may use it. Each row pairs a name with the expected answer, and
 * ExpectAll checks the rows one by one. The three tests cover leaving the folder, reserved device
 * names and forbidden characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/EntryNames.h"

namespace {

// One case: the name, passed with its own size so that an embedded null stays part of it, and
// whether the name must be accepted.
struct Row {
  std::wstring name;
  bool safe;
};

// The failure message narrows each wide character to a char. ASCII stays readable and the rest is
// mangled.
void ExpectAll(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(IsSafeEntryName(row.name.data(), row.name.size()), row.safe)
        << std::string(row.name.begin(), row.name.end());  // the ASCII part is enough to tell the row
  }
}

}  // namespace

// '..' is accepted only inside a longer piece or after a non-ASCII character. Rows are refused for
// '..' behind either separator, pieces such as '...' or '.. ', a leading root or drive, any colon,
// or an empty piece.
TEST(EntryNames, OnlyNamesThatStayInsideTheDestinationAreSafe) {
  ExpectAll({
      {L"Vorrel.exe", true}, {L"UI/ICO.ico", true}, {L"Help/", true},  {L"a/./b", true},       {L"a..b/c", true},
      {L"\u4e57..", true},   {L"\u4e57/", true},    {L"", false},      {L"../x", false},       {L"a/../../x", false},
      {L"a\\..\\x", false},  {L"..", false},        {L". ./x", false}, {L".../x", false},      {L"a/.. ", false},
      {L"/x", false},        {L"\\x", false},       {L"C:x", false},   {L"a/b:stream", false}, {L"a//b", false},
  });
}

// Device names are refused in any letter case, with an extension, a trailing dot or space, or in
// any piece. COM and LPT take the digits 0-9 and the superscript one. COM10, a bare LPT, a longer
// name or a device name used as an extension pass.
TEST(EntryNames, ReservedDeviceNamesAreRefusedInEveryForm) {
  ExpectAll({
      {L"nul", false},
      {L"NUL.txt", false},
      {L"a/COM1 .log", false},
      {L"Aux.", false},
      {L"con", false},
      {L"Con.tar.gz", false},
      {L"prn/x.txt", false},
      {L"lPt9", false},
      {L"COM0.bin", false},
      {L"com\u00b9", false},
      {L"CONIN$", false},
      {L"conout$.x", false},
      {L"console.txt", true},
      {L"COM10", true},
      {L"LPT", true},
      {L"nul_x/aux_y", true},
      {L"a.nul", true},
      {L"comA.txt", true},
  });
}

// The embedded null row relies on the explicit length of 3. Without it the name would end at 'a'
// and be accepted.
TEST(EntryNames, CharactersWindowsForbidsAreRefused) {
  ExpectAll({
      {L"a<b", false},
      {L"a>b", false},
      {L"a\"b", false},
      {L"a|b", false},
      {L"a?b", false},
      {L"a*b", false},
      {L"a\x01"
       L"b",
       false},
      {L"dir/a\x1f", false},
      {std::wstring(L"a\0b", 3), false},
      {L"a b/c-d_e (1).txt", true},
      {L"\u4e2d\u6587/\u540d\u5b57.txt", true},
  });
}
