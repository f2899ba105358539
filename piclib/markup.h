// The text markup helpers that the library-entry loader applies to texts of text elements.
#pragma once

#include <cstdint>
#include <string>

#include "piclib/element_table.h"

namespace piclib {

// Trims TEXT, turns each "|" into a blank and interprets a markup letter from position 2 on
// under the library-wide flags KeepMarkup and BlankOnZ (library_state.h); sets column 7 of
// ROW to the markup class. When column 7 would be written, a ROW outside TABLE raises 9
// before TEXT changes.
void ScanMarkup(std::string& text, IntegerMatrix& table, const std::int16_t& row);

// With SHIFTFLAG 1 adds 8 x (position of the first ",") to column 0 of ROW; turns the first
// ";" of the row's text into ",". A ROW outside TEXTS, or outside TABLE when column 0 would
// move, raises 9 before anything changes.
void ApplySeparators(IntegerMatrix& table, TextColumn& texts, const std::int16_t& row,
                     const std::int16_t& shiftFlag);

}  // namespace piclib
