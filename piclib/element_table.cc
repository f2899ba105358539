// Element tables: making them, guarding their rows, and the sheet-origin shift of a row.
#include "piclib/element_table.h"

#include "errtrap/run_time_error.h"
#include "errtrap/trap.h"
#include "piclib/load_core.h"

namespace piclib {

void NewElementTable(const std::int16_t& lastRow, IntegerMatrix& table, TextColumn& texts) {
  if (lastRow < 0) errtrap::RaiseError(errtrap::kSubscriptOutOfRange);
  const auto rows = static_cast<std::size_t>(lastRow) + 1;
  // Value-initialised: the matrix is cleared as one block, the texts made empty in place.
  table = IntegerMatrix(rows);
  texts = TextColumn(rows);
}

void CheckRows(std::size_t rows, std::int32_t first, std::int32_t last) {
  if (last < first) return;
  if (first < 0 || static_cast<std::size_t>(last) >= rows) {
    errtrap::RaiseError(errtrap::kSubscriptOutOfRange);
  }
}

void ShiftToOrigin(IntegerMatrix& table, const std::int16_t& kind, const std::int16_t& row,
                   const std::int16_t& xOffset, const std::int16_t& yOffset) {
  errtrap::RunLibraryProcedure(
      [&] { ShiftRowToOrigin(CheckedRow(table, row), kind, xOffset, yOffset); });
}

}  // namespace piclib
