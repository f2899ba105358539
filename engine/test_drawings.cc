/*
 * Builds small drawings in memory and turns a comparison's result into one line of text. The row
 * builders fill the columns by kind, MakeDrawing gathers rows into a drawing, and Describe tallies
 * the differences again while writing them, throwing when its tallies and the result's own counts
 * disagree.
 */
#include "engine/test_drawings.h"

#include <stdexcept>

namespace engine_test {

piclib::DrawingRow Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  piclib::DrawingRow row;
  row.columns = {x1, y1, 1, x2, y2, 0, 0, 0, 0};
  return row;
}

piclib::DrawingRow Circle(std::int16_t x, std::int16_t y, std::int16_t radius) {
  piclib::DrawingRow row;
  row.columns = {x, y, 3, radius, 0, 0, 0, 0, 0};
  return row;
}

piclib::DrawingRow Label(std::int16_t x, std::int16_t y, const std::string& text) {
  piclib::DrawingRow row;
  row.columns = {x, y, 4, 0, 0, 0, 0, 0, 0};
  row.text = text;
  return row;
}

piclib::Drawing MakeDrawing(std::vector<piclib::DrawingRow> rows, const std::string& file) {
  piclib::Drawing drawing;
  drawing.file = file;
  // Read before ROWS is moved from; the count narrows to 16 bits, so it holds up to 32767 rows.
  drawing.header.elementCount = static_cast<std::int16_t>(rows.size());
  drawing.rows = std::move(rows);
  return drawing;
}

// An offset of 5,0 with two same pairs, OLD row 3 removed and row 1 changed to row 2 in columns 0
// and 3 gives "@5,0 =2 -3 ~1>2:0,3".
std::string Describe(const engine::DiffResult& result) {
  engine::Counts counted;
  std::string out;
  if (result.offset.x != 0 || result.offset.y != 0) {
    out += "@" + std::to_string(result.offset.x) + "," + std::to_string(result.offset.y) + " ";
  }
  out += "=" + std::to_string(result.same.size());
  counted.same = static_cast<std::int64_t>(result.same.size());
  for (const engine::Difference& d : result.differences) {
    switch (d.change) {
      case engine::Change::kRemoved:
        out += " -" + std::to_string(d.oldRow);
        ++counted.removed;
        break;
      case engine::Change::kAdded:
        out += " +" + std::to_string(d.newRow);
        ++counted.added;
        break;
      case engine::Change::kChanged: {
        out += " ~" + std::to_string(d.oldRow) + ">" + std::to_string(d.newRow) + ":";
        for (std::size_t i = 0; i < d.changedColumns.size(); ++i) {
          out += (i ? "," : "") + std::to_string(d.changedColumns[i]);
        }
        if (d.textChanged) out += "/t";
        ++counted.changed;
        break;
      }
      // Same pairs are counted from their own list above, so one found here would belong to no
      // tally.
      case engine::Change::kSame:
        throw std::logic_error("a same pair among the differences");
    }
  }
  if (counted.same != result.counts.same || counted.changed != result.counts.changed ||
      counted.removed != result.counts.removed || counted.added != result.counts.added) {
    throw std::logic_error("counts disagree with the lists: " + out);
  }
  return out;
}

}  // namespace engine_test
