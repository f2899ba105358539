/*
 * Turns finished comparisons into SVG, PNG, DXF or HTML by mapping this program's types onto those
 * of the pictures library, which does the drawing. Each renderer appends to the caller's string
 * and dereferences both drawings without a check, so a comparison must carry them. A report of two
 * files is written in one call. A directory report takes three steps that must share one output
 * string in order: start, one call per entry, then end, which adds the table built from the run's
 * summary.
 */
#include "picdiff/picture_format.h"

#include "picdiff/text_format.h"
#include "pictures/dxf.h"
#include "pictures/html_report.h"
#include "pictures/raster.h"
#include "pictures/svg.h"

namespace picdiff {
namespace {

// The first number ties the picture to the text listing: badges carry listing line numbers. With
// two file lines and an offset line ahead of it, the first difference is number 4.
pictures::PictureOptions PictureOptionsOf(const Style& style, pictures::SvgForm form,
                                          const Comparison& comparison) {
  pictures::PictureOptions options;
  options.y = style.yDown ? pictures::YDirection::kDown : pictures::YDirection::kUp;
  options.form = form;
  options.view =
      style.sideBySide ? pictures::PictureView::kSideBySide : pictures::PictureView::kOverlay;
  options.firstNumber = FirstDifferenceLine(comparison.result);
  return options;
}

std::string Settings(const engine::DiffOptions& options) {
  std::string settings = "match ";
  settings += MatchName(options.match);
  settings += ", tolerance " + std::to_string(options.tolerance);
  if (options.align) settings += ", align";
  return settings;
}

// An error, or a value outside the enumerators, ends as kTrouble. Without a default label,
// compilers that check enum switches can point out a status added later.
pictures::PairStatus PairStatusOf(EntryStatus status) {
  switch (status) {
    case EntryStatus::kSame:
      return pictures::PairStatus::kSame;
    case EntryStatus::kDifferent:
      return pictures::PairStatus::kDifferent;
    case EntryStatus::kOnlyInOld:
      return pictures::PairStatus::kOnlyInOld;
    case EntryStatus::kOnlyInNew:
      return pictures::PairStatus::kOnlyInNew;
    case EntryStatus::kError:
      break;
  }
  return pictures::PairStatus::kTrouble;
}

// A pair that has a comparison can only be the same or different; the other statuses come from the
// run summary through PairStatusOf.
pictures::ReportPair PairOf(const std::string& name, const Comparison& comparison) {
  pictures::ReportPair pair;
  pair.name = name;
  pair.status = comparison.result.identical() ? pictures::PairStatus::kSame
                                              : pictures::PairStatus::kDifferent;
  pair.counts = comparison.result.counts;
  pair.offset = comparison.result.offset;
  return pair;
}

// The section of one pair: its pictures (over each other, then side by side for a pair that
// differs) and its listing in the text format, uncoloured.
void AppendSection(const pictures::ReportPair& pair, const Comparison& comparison,
                   const Style& style, std::string& out) {
  pictures::PictureOptions options =
      PictureOptionsOf(style, pictures::SvgForm::kInline, comparison);
  // Sections share one HTML document, where ids must be unique, so each section's ids get a prefix
  // made from its pair's name.
  options.idPrefix = pictures::SectionIdPrefix(pair.name);
  pictures::SectionPictures pictures;
  std::string overlay;
  // Replaces the view taken from the style, since the report shows the overlay whichever view was
  // asked for. Only this call collects the views.
  options.view = pictures::PictureView::kOverlay;
  pictures::AppendComparisonSvg(overlay, *comparison.oldDrawing, *comparison.newDrawing,
                                comparison.result, options, &pictures.views);
  pictures.overlay = overlay;
  std::string sideBySide;
  if (!comparison.result.identical()) {
    options.view = pictures::PictureView::kSideBySide;
    pictures::AppendComparisonSvg(sideBySide, *comparison.oldDrawing, *comparison.newDrawing,
                                  comparison.result, options);
    pictures.sideBySide = sideBySide;
  }
  std::string listing;
  // A default Style, not the caller's, keeps colour codes out of the report even when colour is
  // forced on.
  RenderTextComparison(comparison, Style{}, listing);
  pictures::AppendReportSection(out, pair, pictures, listing);
}

}  // namespace

void RenderSvgComparison(const Comparison& comparison, const Style& style, std::string& out) {
  pictures::AppendComparisonSvg(out, *comparison.oldDrawing, *comparison.newDrawing,
                                comparison.result,
                                PictureOptionsOf(style, pictures::SvgForm::kFile, comparison));
}

void RenderPngComparison(const Comparison& comparison, const Style& style, std::string& out) {
  pictures::PictureOptions options = PictureOptionsOf(style, pictures::SvgForm::kFile, comparison);
  options.strokesInUnits = true;
  // The SVG goes to a local string because it is only the source for the image; the caller's
  // output receives just the PNG.
  std::string svg;
  pictures::AppendComparisonSvg(svg, *comparison.oldDrawing, *comparison.newDrawing,
                                comparison.result, options);
  pictures::AppendPng(out, svg);
}

void RenderDxfComparison(const Comparison& comparison, std::string& out) {
  pictures::AppendComparisonDxf(out, *comparison.oldDrawing, *comparison.newDrawing,
                                comparison.result);
}

void RenderHtmlComparison(const Comparison& comparison, const Style& style, std::string& out) {
  const std::string& oldName = comparison.oldDrawing->file;
  const std::string& newName = comparison.newDrawing->file;
  pictures::AppendReportStart(out, {oldName, newName, Settings(comparison.options)});
  // The same pair feeds both the section and the one-row table at the end, so their name, status
  // and counts agree.
  pictures::ReportPair pair = PairOf(oldName + " against " + newName, comparison);
  AppendSection(pair, comparison, style, out);
  pictures::AppendReportEnd(out, {pair});
}

void RenderHtmlRunStart(const RunStart& start, std::string& out) {
  std::string settings = Settings(start.options);
  if (start.recursive) settings += ", subdirectories";
  pictures::AppendReportStart(out, {start.oldDirectory, start.newDirectory, settings});
}

void RenderHtmlRunEntry(const RunEntry& entry, const Style& style, std::string& out) {
  // A name found in only one directory has nothing to picture. It gets no section here, but still
  // gets its table row from RenderHtmlRunEnd.
  if (entry.comparison == nullptr) return;
  AppendSection(PairOf(entry.name, *entry.comparison), *entry.comparison, style, out);
}

void RenderHtmlRunEnd(const RunSummary& summary, std::string& out) {
  std::vector<pictures::ReportPair> pairs;
  pairs.reserve(summary.lines.size());
  for (const RunLine& line : summary.lines) {
    // The values are matched by position, so their order must follow the field order of
    // ReportPair.
    pairs.push_back({line.name, PairStatusOf(line.status), line.counts, line.offset, line.message});
  }
  pictures::AppendReportEnd(out, pairs);
}

}  // namespace picdiff
