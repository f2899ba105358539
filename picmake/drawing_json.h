// The drawing that picdump's JSON of a drawing describes (picdump --json FILE), for picmake:
// the header's values and the rows in the order of the array, each row's columns and text.
#pragma once

#include <stdexcept>
#include <string>

#include "piclib/drawing.h"
#include "toolkit/json_reader.h"

namespace picmake {

// A JSON document that describes no drawing; what() says where and why ("rows[2].columns:
// ...").
class DrawingJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The drawing of DOCUMENT. Read: "mode" (when present, "drawing"), the header's yScaleCode,
// headerWord2, headerWord3 (default 0), sheetByte (the byte stored) or else sheetLetter ("A"
// to "E", default "A"), versionChar (one byte; default "3"), and for each item of "rows" its
// "columns" (8 or 9 whole numbers from -32768 to 32767, column 8 0 when left out) and "text"
// (default empty). Fields that follow from these are checked where present: sheetLetter
// against sheetByte, formatVersion against versionChar, each row's "kind" against the low
// byte of column 2. The element count is the number of rows; a count below 1 is kept for a
// drawing without rows. "row", "file", "tool" and unknown fields are not looked at, so that
// rows may be removed, added or moved freely.
piclib::Drawing DrawingFromJson(const toolkit::Json& document);

}  // namespace picmake
