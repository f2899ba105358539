// Pictures of drawings as SVG: one drawing, or two drawings over each other with their
// differences coloured.
//
// What is drawn (the kinds' meanings beyond this are not known, so nothing more is drawn):
// every element stands at its first point (columns 0 and 1); the two-point kinds (low byte
// of the kind word 1, 2, 5 and 9) are a segment from there to their second point (columns 3
// and 4); text elements (kind 4) and kind 100 are their text, starting at the first point
// (an empty text is drawn as a marker); every other kind is a small round marker. Every
// element carries a <title> with its row, kind, columns 0 to 7 and text, which a browser
// shows on hover. Texts and file names pass through AppendXmlText only.
//
// A picture is an <svg> of its own pixel size: a legend on top, the drawing area below it
// (a nested <svg> whose viewBox fits every drawn point with a margin, framed). Strokes keep
// their width at any zoom (vector-effect non-scaling-stroke).
#pragma once

#include <cstdint>
#include <string>

#include "engine/compare.h"
#include "piclib/reader.h"

namespace pictures {

enum class YDirection : std::uint8_t {
  kUp,    // y grows upward, as drawings are drafted (the default)
  kDown,  // y grows downward, as on a screen
};

enum class SvgForm : std::uint8_t {
  kFile,    // a file of its own: the XML declaration, the <svg> element, a line feed
  kInline,  // the <svg> element alone, to be placed in an HTML page
};

struct PictureOptions {
  YDirection y = YDirection::kUp;
  SvgForm form = SvgForm::kFile;
};

// Appends the picture of DRAWING: every element in one colour, a legend with the file name
// and the element count.
void AppendDrawingSvg(std::string& out, const piclib::Drawing& drawing,
                      const PictureOptions& options);

// Appends the picture of the comparison DIFF of OLD with NEW: NEW's elements of the same
// pairs grey, removed elements red, added elements green, a changed pair both (OLD's element
// red with dashed lines, hollow marker and italic text; NEW's green). OLD's elements are
// drawn moved by DIFF's offset. The legend gives the two file names, the four counts and the
// offset. DIFF must come from comparing these two drawings (its rows must exist in them).
void AppendComparisonSvg(std::string& out, const piclib::Drawing& oldDrawing,
                         const piclib::Drawing& newDrawing, const engine::DiffResult& diff,
                         const PictureOptions& options);

}  // namespace pictures
