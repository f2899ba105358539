// The drawing loader: one drawing's picture file into an ElementTable.
#pragma once

#include <cstdint>
#include <string>

#include "piclib/element_table.h"

namespace piclib {

// Loads DRAWINGNAME + ".pic" into rows BASEROW+1 to BASEROW+ElementCount of TABLE and TEXTS.
// Arms the error trap first. On entry ELEMENTCOUNT is the count of what was loaded before
// through the same variable (the texts of those rows are cleared); on return it is the
// file's ElementCount. Hands back YSCALECODE, HEADERWORD2, HEADERWORD3 and SHEETLETTER
// ("A" to "E"; any other byte gives "A"). A count whose rows would pass the table's last row
// raises 9 before any row is written.
void LoadDrawing(const std::int16_t& baseRow, std::int16_t& elementCount, std::int16_t& yScaleCode,
                 IntegerMatrix& table, TextColumn& texts, std::int16_t& headerWord2,
                 std::int16_t& headerWord3, const std::string& drawingName,
                 std::string& sheetLetter);

}  // namespace piclib
