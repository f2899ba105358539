// Element tables: making them, guarding their rows, and the sheet-origin shift of a row.
#include "piclib/element_table.h"

#include <algorithm>
#include <utility>

#include "errtrap/run_time_error.h"
#include "errtrap/trap.h"
#include "piclib/load_core.h"

namespace piclib {

namespace {

// Rows of static storage that start zeroed and are never written: a new matrix is copied
// from them in blocks, where value-initialising it costs a loop turn per row.
constexpr std::size_t kEmptyRowBlock = 256;
ElementRow gEmptyRows[kEmptyRowBlock];

}  // namespace

void NewElementTable(const std::int16_t& lastRow, IntegerMatrix& table, TextColumn& texts) {
  if (lastRow < 0) errtrap::RaiseError(errtrap::kSubscriptOutOfRange);
  const auto rows = static_cast<std::size_t>(lastRow) + 1;
  IntegerMatrix matrix;
  matrix.reserve(rows);
  while (matrix.size() < rows) {
    const std::size_t block = std::min(kEmptyRowBlock, rows - matrix.size());
    matrix.insert(matrix.end(), gEmptyRows, gEmptyRows + block);
  }
  table = std::move(matrix);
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
