// Raster pictures: an SVG picture of this folder rendered as a PNG image by librsvg, for
// tickets, chat and mail where SVG does not show. A build without librsvg has none.
#pragma once

#include <string>
#include <string_view>

namespace pictures {

// Whether this build renders PNG images (it was built with librsvg).
bool CanRenderPng();

// Why it does not, for a message: "built without librsvg (Debian librsvg2-dev)".
std::string_view WhyNoPng();

// Renders SVG, a picture document from AppendDrawingSvg or AppendComparisonSvg (SvgForm::kFile,
// strokesInUnits, since the renderer does not keep stroke widths at any zoom),
// as a PNG image of the picture's own size in pixels on a white ground, appended to OUT. The
// document is parsed from memory: nothing outside it is loaded. Throws std::runtime_error
// when the renderer fails, and when the build has no renderer.
void AppendPng(std::string& out, std::string_view svg);

}  // namespace pictures
