// The picture formats: svg, the picture of one comparison of two files; png, the same picture
// as an image; dxf, the same for a CAD program; and html, the self-contained report of one
// comparison or of a directory run, each pair with its pictures (over each other, and side by
// side) and the text format's listing of its differences.
#pragma once

#include <string>

#include "picdiff/render.h"

namespace picdiff {

void RenderSvgComparison(const Comparison& comparison, const Style& style, std::string& out);
// Throws std::runtime_error when the picture cannot be rendered (a build without librsvg).
void RenderPngComparison(const Comparison& comparison, const Style& style, std::string& out);
// The DXF file of one comparison of two files (pictures/dxf.h); y is up, whatever the style.
void RenderDxfComparison(const Comparison& comparison, std::string& out);

void RenderHtmlComparison(const Comparison& comparison, const Style& style, std::string& out);
void RenderHtmlRunStart(const RunStart& start, std::string& out);
void RenderHtmlRunEntry(const RunEntry& entry, const Style& style, std::string& out);
void RenderHtmlRunEnd(const RunSummary& summary, std::string& out);

}  // namespace picdiff
