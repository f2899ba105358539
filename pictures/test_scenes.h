// Test-only: small drawings and their comparison made in memory, shared by the tests of the
// pictures, the report and the browser.
#pragma once

#include <string>

#include "engine/compare.h"
#include "piclib/reader.h"
#include "pictures/svg.h"

namespace pictures::testing {

piclib::DrawingRow Row(std::int16_t x, std::int16_t y, std::int16_t kindWord, std::int16_t x2 = 0,
                       std::int16_t y2 = 0, std::string text = "");

// OLD and NEW: one line the same in both, a marker removed from OLD at (50, 50), a text
// changed from "OLD" to "NEW", a line moved down by 10, and a marker added in NEW at
// (80, 20); their comparison (offset 0 unless changed by a test).
struct SmallComparison {
  piclib::Drawing oldDrawing;
  piclib::Drawing newDrawing;
  engine::DiffResult diff;
};
SmallComparison MakeSmallComparison();

// Drawings of ELEMENTS elements each (up to 32767) of every drawn shape (segments, markers,
// texts of kinds 4 and 100), spread over the whole coordinate range, and their comparison:
// every tenth element moved (changed), every 37th replaced by one elsewhere (removed and
// added), the rest the same.
SmallComparison MakeLargeComparison(int elements);

// A busy drawing of 500 elements (short lines, boxes, markers, labels of kinds 4 and 100,
// spread over 3000 by 2000 units) and NEW, the same with three small changes: the short line
// of row 101 moved 5 units to the right, the label of row 202 reworded from "VALVE 7" to
// "VALVE 8", and a marker added as row 501 at (2400, 1500); their comparison.
SmallComparison MakeBusyComparison();

// Picture options of the given directions, form and view, the others at their defaults.
PictureOptions OptionsOf(YDirection y, SvgForm form, PictureView view = PictureView::kOverlay);

// A text holding markup, quotes, an ampersand, NUL, a control byte and bytes above 0x7F.
std::string HostileText();
// HostileText as an XML parser reads it back from a picture or a report: every byte visible.
std::string HostileTextShown();

}  // namespace pictures::testing
