// Drawings and comparisons as DXF, the drawing exchange format that CAD programs open: ASCII,
// release 12 (AC1009), the form every such program reads, with y up as drawings are drafted.
//
// What is drawn is what the SVG pictures draw (drawn_shape.h): the two-point kinds a LINE from
// the first point to the second, the text kinds a TEXT at the first point (an empty text a
// POINT), every other kind a POINT. Each entity carries, as extended data of the application
// DRAWCMP (group 1070), the row it comes from: one row for a drawing, the row of OLD and the
// row of NEW (0 where one is not concerned) for a comparison. Texts pass through
// AppendDxfText only (dxf_text.h); a text whose escaped form passes the 250 bytes that a
// line may hold in this release is written as several TEXT entities of the same row, the
// pieces in order, each a line below the one before. Text height and point size follow the
// drawing's extent (a fiftieth and a hundredth of it, at least 1), and the header's extent
// is that of every drawn point, so that a CAD program opens the file zoomed to the drawing.
#pragma once

#include <functional>
#include <string>

#include "engine/compare.h"
#include "piclib/reader.h"

namespace pictures {

// Appends DRAWING as a DXF file with one layer per element kind present, named KIND-N (N the
// kind, the low byte of the kind word, in decimal), all in colour 7 (black on a light
// background, white on a dark one). PASS, when given, is called after each entity, so that
// the caller can hand on (and take out) what OUT holds: the file then needs no more memory
// than one entity besides the drawing.
void AppendDrawingDxf(std::string& out, const piclib::Drawing& drawing,
                      const std::function<void()>& pass = nullptr);

// Appends the comparison DIFF of OLD with NEW as one DXF file over five layers, coloured as
// the SVG picture of the comparison is (the nearest colours of AutoCAD's colour index):
// SAME (NEW's element of a same pair, grey 253), REMOVED (red 12), ADDED (green 92),
// CHANGED-OLD (OLD's element of a changed pair, red 12, dashed) and CHANGED-NEW (green 92).
// OLD's elements are moved by DIFF's offset. DIFF must come from comparing these drawings.
void AppendComparisonDxf(std::string& out, const piclib::Drawing& oldDrawing,
                         const piclib::Drawing& newDrawing, const engine::DiffResult& diff);

}  // namespace pictures
