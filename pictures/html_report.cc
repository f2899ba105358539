/*
 * Builds a comparison report as one HTML page by appending text to a caller's string. The start
 * opens the body, sections follow, and the end writes the table and closes the page, so the calls
 * must come in that order for the markup to balance. Pair names, messages, settings and listing
 * lines pass through AppendXmlText, while the pictures go in as ready markup. Ids derived from the
 * pair's name tie the parts together: table rows link to sections, and listing lines link to
 * zoomed views that reuse the section's overlay.
 */
#include "pictures/html_report.h"

#include <cmath>

#include "pictures/xml_text.h"
#include "toolkit/escape.h"

namespace pictures {
namespace {

using toolkit::AppendNumber;
using toolkit::AppendReal;

// The table of pairs is written last, when every pair is known, and shown first.
constexpr std::string_view kStyle = R"(body {
  font-family: sans-serif; margin: 1.5em; color: #111; background: #fff;
  display: flex; flex-direction: column; align-items: stretch;
}
header { order: -2; }
nav { order: -1; }
h1 { font-size: 1.3em; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #c8c8c8; padding: 0.2em 0.6em; text-align: right; }
th { background: #eee; }
td.name, td.status, th:nth-child(2), th:nth-child(3) { text-align: left; }
tr.different td.status, tr.trouble td.status { color: #b00000; font-weight: bold; }
section { margin: 1em 0; }
summary { font-weight: bold; cursor: pointer; }
pre { background: #f6f6f6; padding: 0.5em; white-space: pre-wrap; counter-reset: line; }
pre .l { counter-increment: line; }
pre .l::before { content: counter(line); display: inline-block; width: 3em; color: #888; }
pre a.l { color: inherit; }
pre a.l:hover { background: #e4ecfc; }
.picture svg { max-width: 100%; height: auto; }
.zoom { display: none; margin: 0.5em 0; border: 2px solid #1060e0; padding: 0.3em; }
.zoom:target { display: block; }
.zoom svg { max-width: 100%; height: auto; }
@media print {
  body { margin: 0; }
  * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
  a { color: inherit; text-decoration: none; }
  summary { list-style: none; }
  details::details-content { content-visibility: visible; display: contents; }
  .picture { break-inside: avoid; }
  .zoom:target { display: none; }
  summary { break-after: avoid; }
  pre { background: none; border: 1px solid #c8c8c8; }
}
)";

// The switch names each status and has no default; the empty string after it is for a value
// outside the enumeration.
const char* StatusWords(PairStatus status) {
  switch (status) {
    case PairStatus::kSame:
      return "same";
    case PairStatus::kDifferent:
      return "different";
    case PairStatus::kOnlyInOld:
      return "only in old";
    case PairStatus::kOnlyInNew:
      return "only in new";
    case PairStatus::kTrouble:
      return "trouble";
  }
  return "";
}

// These names are the row classes that kStyle selects on, so both must change together. Pairs
// found on one side only fall to "same", which has no rule there and leaves the row plain.
const char* StatusClass(PairStatus status) {
  switch (status) {
    case PairStatus::kDifferent:
      return "different";
    case PairStatus::kTrouble:
      return "trouble";
    default:
      return "same";
  }
}

// Decides which pairs have counts, an offset and a link in the table; the caller must have
// appended a section for each of them, or the link leads nowhere.
bool Compared(PairStatus status) {
  return status == PairStatus::kSame || status == PairStatus::kDifferent;
}

void AppendCell(std::string& out, std::int64_t value) {
  out += "<td>";
  AppendNumber(out, value);
  out += "</td>";
}

// A section's id: "pair-" and the pair's name in hexadecimal, unique as names are, and safe.
void AppendSectionId(std::string& out, std::string_view name) {
  // Two digits for each byte, high half first, so different names cannot give the same id: "a.pic"
  // becomes pair-612e706963.
  static constexpr char kHexDigits[] = "0123456789abcdef";
  out += "pair-";
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
  }
}

// Width in pixels of a difference's zoomed view on the page.
constexpr double kZoomWidth = 640;

// The part of the page that shows a difference zoomed: the overlay picture again, through a
// <use> of it, in a viewBox of the difference's view.
void AppendZoom(std::string& out, const std::string& prefix, const ChangeView& view) {
  // The id must match the link that AppendListing writes for the same number, and the use element
  // below must find the overlay under the prefix followed by "picture".
  out += "<div class=\"zoom\" id=\"";
  out += prefix;
  out += "change-";
  AppendNumber(out, view.number);
  out += "\">\n<p>Difference ";
  AppendNumber(out, view.number);
  out += " zoomed (<a href=\"#";
  out += prefix;
  out += "picture\">back to the picture</a>)</p>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  out += " width=\"";
  AppendReal(out, kZoomWidth);
  out += "\" height=\"";
  // The height keeps the view's proportions: a view 200 wide and 50 high gives 640 * 50 / 200 =
  // 160 pixels. The width of the view must not be zero.
  AppendReal(out, std::round(kZoomWidth * view.height / view.width));
  out += '"';
  AppendViewBox(out, view);
  out += "><use href=\"#";
  out += prefix;
  out += "picture\"/></svg>\n</div>\n";
}

// Appends LISTING line by line, each line numbered by the page's style: the line feeds stay
// line feeds, everything else is text, and the line of a difference links to it zoomed.
void AppendListing(std::string& out, const std::string& prefix,
                   const std::vector<ChangeView>& views, std::string_view listing) {
  int number = 0;
  // Lines and views are walked in one pass, so VIEWS must be in ascending order of number; a
  // smaller number after a larger one is skipped and its line gets no link.
  std::size_t view = 0;
  while (!listing.empty()) {
    ++number;
    std::size_t end = listing.find('\n');
    while (view < views.size() && views[view].number < number) ++view;
    const bool linked = view < views.size() && views[view].number == number;
    if (linked) {
      out += "<a class=\"l\" href=\"#";
      out += prefix;
      out += "change-";
      AppendNumber(out, number);
      out += "\">";
    } else {
      out += "<span class=\"l\">";
    }
    AppendXmlText(out, listing.substr(0, end));
    out += linked ? "</a>" : "</span>";
    // The last line may lack a line feed. When it has one, the listing is empty after the removal
    // and the loop ends without numbering an extra blank line.
    if (end == std::string_view::npos) break;
    out += '\n';
    listing.remove_prefix(end + 1);
  }
}

}  // namespace

std::string SectionIdPrefix(std::string_view name) {
  std::string prefix;
  AppendSectionId(prefix, name);
  // The closing hyphen keeps ids inside a section apart from section ids, which have only hex
  // digits after "pair-".
  prefix += '-';
  return prefix;
}

void AppendReportStart(std::string& out, const ReportHeading& heading) {
  // Escaped once and used twice, in the title and in the heading.
  std::string names;
  AppendXmlText(names, heading.oldName);
  names += " against ";
  AppendXmlText(names, heading.newName);
  out +=
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"utf-8\"/>\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\"/>\n<title>picdiff: ";
  out += names;
  out += "</title>\n<style>\n";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<header>\n<h1>picdiff: ";
  out += names;
  out += "</h1>\n<p>";
  AppendXmlText(out, heading.settings);
  out += "</p>\n</header>\n";
}

void AppendReportSection(std::string& out, const ReportPair& pair, const SectionPictures& pictures,
                         std::string_view listing) {
  const std::string prefix = SectionIdPrefix(pair.name);
  out += "<section id=\"";
  AppendSectionId(out, pair.name);
  out += "\">\n<details";
  if (pair.status != PairStatus::kSame) out += " open=\"open\"";
  out += ">\n<summary>";
  AppendXmlText(out, pair.name);
  out += ": ";
  out += StatusWords(pair.status);
  out += "</summary>\n<div class=\"picture\">\n";
  out += pictures.overlay;
  out += "\n</div>\n";
  // Each zoomed view is written after the overlay, outside its picture block; kStyle hides it
  // until a link makes it the target.
  for (const ChangeView& view : pictures.views) AppendZoom(out, prefix, view);
  if (!pictures.sideBySide.empty()) {
    out += "<details class=\"side\">\n<summary>old and new side by side</summary>\n";
    out += "<div class=\"picture\">\n";
    out += pictures.sideBySide;
    out += "\n</div>\n</details>\n";
  }
  out += "<pre>";
  AppendListing(out, prefix, pictures.views, listing);
  out += "</pre>\n</details>\n</section>\n";
}

void AppendReportEnd(std::string& out, const std::vector<ReportPair>& pairs) {
  out +=
      "<nav>\n<table>\n<thead><tr><th>#</th><th>pair</th><th>status</th><th>same</th>"
      "<th>changed</th><th>removed</th><th>added</th><th>offset</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const ReportPair& pair = pairs[i];
    out += "<tr class=\"";
    out += StatusClass(pair.status);
    out += "\"><td>";
    AppendNumber(out, static_cast<std::int64_t>(i) + 1);
    out += "</td><td class=\"name\">";
    if (Compared(pair.status)) {
      out += "<a href=\"#";
      AppendSectionId(out, pair.name);
      out += "\">";
      AppendXmlText(out, pair.name);
      out += "</a>";
    } else {
      AppendXmlText(out, pair.name);
    }
    out += "</td><td class=\"status\">";
    out += StatusWords(pair.status);
    if (!pair.message.empty()) {
      out += ": ";
      AppendXmlText(out, pair.message);
    }
    out += "</td>";
    if (Compared(pair.status)) {
      AppendCell(out, pair.counts.same);
      AppendCell(out, pair.counts.changed);
      AppendCell(out, pair.counts.removed);
      AppendCell(out, pair.counts.added);
      out += "<td>(";
      AppendNumber(out, pair.offset.x);
      out += ", ";
      AppendNumber(out, pair.offset.y);
      out += ")</td>";
    } else {
      // Five empty cells stand in for the four counts and the offset, so the row still has the
      // eight columns of the heading.
      out += "<td></td><td></td><td></td><td></td><td></td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n</nav>\n</body>\n</html>\n";
}

}  // namespace pictures
