// Test-only: drawings built in memory for the comparison's tests, and a one-line account of
// a comparison's result that a table of cases can state exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/compare.h"
#include "piclib/reader.h"

namespace engine_test {

// A line (kind 1, two points), a circle (kind 3: centre and radius in column 3) and a text
// (kind 4).
piclib::DrawingRow Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
piclib::DrawingRow Circle(std::int16_t x, std::int16_t y, std::int16_t radius);
piclib::DrawingRow Label(std::int16_t x, std::int16_t y, const std::string& text);

piclib::Drawing MakeDrawing(std::vector<piclib::DrawingRow> rows, const std::string& file = "");

// "@dx,dy" when the offset is not zero, "=SAME", then each difference in order: "-ROW"
// removed, "+ROW" added, "~OLD>NEW:COLUMNS" changed (columns separated by ",", "/t" when the
// text changed); all separated by one blank. The counts must agree with the lists.
std::string Describe(const engine::DiffResult& result);

}  // namespace engine_test
