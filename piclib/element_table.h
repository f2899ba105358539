// ElementTable: a drawing in memory, one row per element. Each row is nine signed 16-bit
// integers (columns 0 to 8) and one text. The integer matrix and the text column are
// separate values, always handed over as two arguments, the matrix first. A table's row
// capacity (rows 0 to its last row) is fixed by its owner when it is made; no procedure
// resizes it, and every row access outside it raises run-time error 9.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "piclib/element.h"

namespace piclib {

// Rows of ElementRow (element.h): columns 0 to 8.
using IntegerMatrix = std::vector<ElementRow>;
using TextColumn = std::vector<std::string>;

// Makes a new table of rows 0 to LASTROW: every cell 0, every text empty.
void NewElementTable(const std::int16_t& lastRow, IntegerMatrix& table, TextColumn& texts);

// Raises 9 (Subscript out of range) unless rows FIRST to LAST all lie within a table of
// ROWS rows. An empty range (LAST below FIRST) is always inside.
void CheckRows(std::size_t rows, std::int32_t first, std::int32_t last);

// Row ROW of TABLE (an integer matrix, a text column, an entry table, the substitution
// slots), checked: a row outside the table raises 9.
template <class Table>
auto& CheckedRow(Table& table, std::int32_t row) {
  CheckRows(table.size(), row, row);
  return table[static_cast<std::size_t>(row)];
}

// Moves ROW by the sheet origin offset: kind 0 gets first point (0, 0); other kinds get
// XOFFSET and YOFFSET subtracted from columns 0 and 1, the two-point kinds from columns 3
// and 4 too. Arithmetic wraps at 16 bits.
void ShiftToOrigin(IntegerMatrix& table, const std::int16_t& kind, const std::int16_t& row,
                   const std::int16_t& xOffset, const std::int16_t& yOffset);

}  // namespace piclib
