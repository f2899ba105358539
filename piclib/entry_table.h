// EntryTable and EntryNames: one row of bookkeeping and one name per symbol-library entry.
// The columns of an entry row are named in picture_format.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "piclib/picture_format.h"

namespace piclib {

// 0 ElementCount, 1 first block header row, 2 next-block markers found, 7 the no-kind-100
// flag; other columns are not touched by the library.
using EntryRow = std::array<std::int16_t, kEntryColumns>;
using EntryTable = std::vector<EntryRow>;
// One name per entry, without the extension.
using EntryNames = std::vector<std::string>;

}  // namespace piclib
