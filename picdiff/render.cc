/*
 * Fans each rendering call out to the renderer of the chosen format, passing on just the arguments
 * that renderer takes. Two files need MakeComparison and then RenderComparison; a run calls
 * RenderRunStart once, RenderRunEntry for each entry and RenderRunEnd last. No state is kept
 * between calls, so whatever a renderer must know about its place in a run arrives as an argument.
 * The switches have no default: a format without a case would silently write nothing.
 */
#include "picdiff/render.h"

#include "picdiff/json_format.h"
#include "picdiff/picture_format.h"
#include "picdiff/text_format.h"

namespace picdiff {

Comparison MakeComparison(const piclib::Drawing& oldDrawing, const piclib::Drawing& newDrawing,
                          const engine::DiffOptions& options) {
  Comparison comparison;
  // Only the addresses are kept, so reading another file into the same drawing changes what this
  // comparison shows while its result stays that of the old contents.
  comparison.oldDrawing = &oldDrawing;
  comparison.newDrawing = &newDrawing;
  comparison.options = options;
  comparison.result = engine::DiffDrawings(oldDrawing, newDrawing, options);
  return comparison;
}

void RenderComparison(Format format, const Comparison& comparison, const Style& style,
                      std::string& out) {
  switch (format) {
    case Format::kText:
      RenderTextComparison(comparison, style, out);
      return;
    case Format::kJson:
      RenderJsonComparison(comparison, out);
      return;
    case Format::kJsonl:
      RenderJsonLineComparison(comparison, out);
      return;
    case Format::kSvg:
      RenderSvgComparison(comparison, style, out);
      return;
    case Format::kHtml:
      RenderHtmlComparison(comparison, style, out);
      return;
    case Format::kDxf:
      RenderDxfComparison(comparison, out);
      return;
    case Format::kPng:
      RenderPngComparison(comparison, style, out);
      return;
  }
}

void RenderRunStart(Format format, const RunStart& start, std::string& out) {
  switch (format) {
    case Format::kText:
      return;
    case Format::kJson:
      RenderJsonRunStart(start, out);
      return;
    case Format::kJsonl:  // one document per entry, nothing around them
      return;
    case Format::kSvg:  // refused for directories
    case Format::kDxf:
    case Format::kPng:
      return;
    case Format::kHtml:
      RenderHtmlRunStart(start, out);
      return;
  }
}

// Jobs call this on several threads, each with its own string, and a later entry may be rendered
// before an earlier one. FIRST therefore comes from the entry's index (0 gives true), not from
// what was written so far.
void RenderRunEntry(Format format, const RunStart& start, const RunEntry& entry, bool first,
                    const Style& style, std::string& out) {
  switch (format) {
    case Format::kText:
      RenderTextRunEntry(start, entry, style, out);
      return;
    case Format::kJson:
      RenderJsonRunEntry(start, entry, first, out);
      return;
    case Format::kJsonl:
      RenderJsonLine(start, entry, out);
      return;
    case Format::kSvg:
    case Format::kDxf:
    case Format::kPng:
      return;
    case Format::kHtml:
      RenderHtmlRunEntry(entry, style, out);
      return;
  }
}

void RenderRunEnd(Format format, const RunStart& start, const RunSummary& summary,
                  std::string& out) {
  switch (format) {
    case Format::kText:
      RenderTextRunEnd(start, summary, out);
      return;
    case Format::kJson:
      RenderJsonRunEnd(summary, out);
      return;
    // Each entry was already a complete document, so there is nothing to close.
    case Format::kJsonl:
      return;
    case Format::kSvg:
    case Format::kDxf:
    case Format::kPng:
      return;
    case Format::kHtml:
      RenderHtmlRunEnd(summary, out);
      return;
  }
}

}  // namespace picdiff
