// The picture formats: svg, the picture of one comparison of two files; dxf, the same for a
// CAD program; and html, the self-contained report of one comparison or of a directory run,
// each pair with its picture and the text format's listing of its differences.
#pragma once

#include <string>

#include "picdiff/render.h"

namespace picdiff {

void RenderSvgComparison(const Comparison& comparison, const Style& style, std::string& out);
// The DXF file of one comparison of two files (pictures/dxf.h); y is up, whatever the style.
void RenderDxfComparison(const Comparison& comparison, std::string& out);

void RenderHtmlComparison(const Comparison& comparison, const Style& style, std::string& out);
void RenderHtmlRunStart(const RunStart& start, std::string& out);
void RenderHtmlRunEntry(const RunEntry& entry, const Style& style, std::string& out);
void RenderHtmlRunEnd(const RunSummary& summary, std::string& out);

}  // namespace picdiff
