// Raster pictures: an SVG picture of this folder rendered as a PNG image by librsvg, for
// tickets, chat and mail where SVG does not show. The renderer is loaded when the first image
// is asked for, so that a program loads it only then; a build without librsvg's headers, or a
// machine without the library, has none.
#pragma once

#include <string>
#include <string_view>

namespace pictures {

// Whether PNG images can be rendered: the build knows librsvg and the library loads.
bool CanRenderPng();

// Why they cannot, for a message: "built without librsvg (Debian librsvg2-dev)", or the
// loader's reason.
std::string WhyNoPng();

// Renders SVG, a picture document from AppendDrawingSvg or AppendComparisonSvg (SvgForm::kFile,
// strokesInUnits, since the renderer does not keep stroke widths at any zoom), as a PNG image
// of the picture's own size in pixels on a white ground, appended to OUT. The SVG is
// parsed from memory: nothing outside it is loaded. Throws std::runtime_error when the
// renderer fails or cannot be had.
void AppendPng(std::string& out, std::string_view svg);

}  // namespace pictures
