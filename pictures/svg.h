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
// their width at any zoom (vector-effect non-scaling-stroke). The area grows with the number
// of elements drawn (800 by 600 pixels at most up to 200 of them, twice that from 800 on),
// and texts are set at a size in pixels that follows how many texts share the area: 13
// pixels at most, 7 at least.
//
// A comparison marks each difference (removed, added, changed pair) with a highlight: a
// frame around what it draws, at least 16 pixels on a side at the picture's scale, in the
// difference's colour (red, green, blue for a changed pair), with a badge that holds the
// difference's number: the line of the text listing that reports it. Same elements are
// drawn faded. A text of a difference that would cover another difference's text is set
// line by line higher until it is free (12 lines at most, else it stays), with a thin leader
// to its first point; OLD's text of a changed pair is struck through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

enum class PictureView : std::uint8_t {
  kOverlay,     // both drawings in one area, OLD over NEW
  kSideBySide,  // OLD's area on the left, NEW's on the right, same view and scale
};

struct PictureOptions {
  YDirection y = YDirection::kUp;
  SvgForm form = SvgForm::kFile;
  PictureView view = PictureView::kOverlay;
  // The number of the first difference (the listing line that reports it); difference i of
  // the comparison is numbered firstNumber + i.
  int firstNumber = 1;
  // Put before every id of the picture, so that several pictures can share a page: the
  // picture's own <svg> is PREFIX "picture" (PREFIX "side-by-side" for that view), the place a
  // badge links to PREFIX "change-N". A
  // file (SvgForm::kFile) holds a <view> of that id per difference, so that FILE#change-N
  // shows difference N zoomed; an inline picture holds none (the page provides the targets).
  // Must be made of letters, digits and "-".
  std::string idPrefix;
  // Stroke widths in the area's units, as the picture's own size shows them, for a renderer
  // that does not keep widths at any zoom (vector-effect), such as librsvg; by default they
  // are kept, as browsers do.
  bool strokesInUnits = false;
};

// Where a picture shows a difference zoomed: a rectangle in the picture's own pixels.
struct ChangeView {
  int number = 0;
  double x = 0, y = 0, width = 0, height = 0;
};

// Appends the attribute viewBox="X Y WIDTH HEIGHT" of VIEW, with a blank before it.
void AppendViewBox(std::string& out, const ChangeView& view);

// Appends the picture of DRAWING: every element in one colour, a legend with the file name
// and the element count.
void AppendDrawingSvg(std::string& out, const piclib::Drawing& drawing,
                      const PictureOptions& options);

// Appends the picture of the comparison DIFF of OLD with NEW: NEW's elements of the same
// pairs grey, removed elements red, added elements green, a changed pair both (OLD's element
// red with dashed lines, hollow marker and italic text; NEW's green). OLD's elements are
// drawn moved by DIFF's offset. The legend gives the two file names, the four counts and the
// offset. DIFF must come from comparing these two drawings (its rows must exist in them).
// With PictureView::kSideBySide, OLD's elements (moved by the offset) are drawn on the left
// and NEW's on the right, each difference's highlight in both. VIEWS, when given, receives
// the zoomed view of each difference in number order.
void AppendComparisonSvg(std::string& out, const piclib::Drawing& oldDrawing,
                         const piclib::Drawing& newDrawing, const engine::DiffResult& diff,
                         const PictureOptions& options, std::vector<ChangeView>* views = nullptr);

}  // namespace pictures
