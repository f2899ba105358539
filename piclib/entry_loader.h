// The library-entry loader: one entry of a symbol library laid into an ElementTable as a
// chain of blocks.
#pragma once

#include <cstdint>
#include <string>

#include "piclib/element_table.h"
#include "piclib/entry_table.h"
#include "piclib/picture_format.h"

namespace piclib {

// Appends entry ENTRYNUMBER (file NAMEPREFIX + ENTRYNAMES[ENTRYNUMBER] + ".pic") after row
// ROWCOUNT of TABLE and TEXTS in load mode LOADMODE; on return ROWCOUNT is the spare row
// after the entry. Prints "Library Array Full" and changes nothing when ROWCOUNT plus the
// file's ElementCount would pass 2500. An entry number outside ENTRYNAMES or ENTRYTABLE, a
// row outside TABLE or TEXTS that the load would write, and a substitution list of more than
// 31 lines raise 9 before anything outside is touched; a repeat count outside 16 bits
// raises 6. The load arms the error trap, which answers these with its fatal-error report.
void LoadLibraryEntry(const std::int16_t& entryNumber, std::int16_t& rowCount, IntegerMatrix& table,
                      TextColumn& texts, const std::string& namePrefix, EntryTable& entryTable,
                      const EntryNames& entryNames, const std::int16_t& loadMode);

}  // namespace piclib
