// The comparison run: two drawings from the command tail, compared row by row, the rows
// that differ appended to ERROR.DOC.
#pragma once

#include <cstdint>

#include "piclib/element_table.h"

namespace tool {

// The program's main procedure; ends the program itself.
void CompareDrawings();

// Sets DIFFER to whether ROW differs between the two tables: in a word of columns 0 to 7 or
// in its text (texts are equal only with the same length and bytes). ROW must lie inside all
// four.
void RowsDiffer(const piclib::IntegerMatrix& first, const piclib::TextColumn& firstTexts,
                const piclib::IntegerMatrix& second, const piclib::TextColumn& secondTexts,
                const std::int16_t& row, bool& differ);

// Appends the row line of ROW to the report: columns 0 to 7 as number items, then the text,
// then CR LF.
void WriteRowReport(const piclib::TextColumn& texts, const piclib::IntegerMatrix& table,
                    const std::int16_t& row);

}  // namespace tool
