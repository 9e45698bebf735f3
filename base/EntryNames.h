#pragma once
// Which decoded entry names may be written below the destination.

#include <cstddef>

// True when an entry of this name (UTF-16, decoded from the archive) stays inside the
// destination and names an ordinary file or folder there. Separators are "/" and "\".
// Refused: the empty name; a leading separator; ':' anywhere (drive letters, streams) and
// the other characters Windows forbids in names (< > " | ? * and control characters, NUL
// included); an empty component other than the last (the last is empty in a folder entry
// "Help/"); a component of dots and spaces other than "." (".." and the forms Windows trims
// to it); and in any component a reserved device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$,
// COM0-COM9, LPT0-LPT9, also with ¹ ² ³ as the digit) in any letter case, whatever follows its
// first dot and with trailing spaces ("nul.txt", "COM1 .log", "Aux.").
bool IsSafeEntryName(const wchar_t* name, size_t length);
