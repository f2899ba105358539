// A drawing as LoadDrawing loads it: the header values and rows 1 to the element count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "piclib/element_table.h"

namespace picdump {

struct DrawingRow {
  std::int16_t row = 0;
  piclib::ElementRow columns{};
  std::string text;
};

struct DrawingDump {
  std::string fileName;  // the picture file loaded (the trap may have replaced the name)
  std::int16_t elementCount = 0;
  std::int16_t yScaleCode = 0;
  std::int16_t headerWord2 = 0;
  std::int16_t headerWord3 = 0;
  std::string sheetLetter;  // as LoadDrawing hands it back: "A" to "E"
  unsigned char versionChar = 0;
  std::int16_t formatVersion = 0;
  std::vector<DrawingRow> rows;  // rows 1 to the element count
};

// Loads DRAWINGNAME (without ".pic") with LoadDrawing at base row 0 into a new table that
// holds every row a 16-bit count can name, then reads the version character from the header
// of the file the load read. File errors go to the error trap, which the load arms.
void DumpDrawing(const std::string& drawingName, DrawingDump& dump);

}  // namespace picdump
