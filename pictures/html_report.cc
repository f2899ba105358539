#include "pictures/html_report.h"

#include "pictures/xml_text.h"
#include "toolkit/escape.h"

namespace pictures {
namespace {

using toolkit::AppendNumber;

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
pre { background: #f6f6f6; padding: 0.5em; white-space: pre-wrap; }
.picture svg { max-width: 100%; height: auto; }
@media print {
  body { margin: 0; }
  * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
  a { color: inherit; text-decoration: none; }
  summary { list-style: none; }
  details::details-content { content-visibility: visible; display: contents; }
  .picture { break-inside: avoid; }
  summary { break-after: avoid; }
  pre { background: none; border: 1px solid #c8c8c8; }
}
)";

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
  static constexpr char kHexDigits[] = "0123456789abcdef";
  out += "pair-";
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
  }
}

}  // namespace

void AppendReportStart(std::string& out, const ReportHeading& heading) {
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

void AppendReportSection(std::string& out, const ReportPair& pair, std::string_view picture,
                         std::string_view listing) {
  out += "<section id=\"";
  AppendSectionId(out, pair.name);
  out += "\">\n<details";
  if (pair.status != PairStatus::kSame) out += " open=\"open\"";
  out += ">\n<summary>";
  AppendXmlText(out, pair.name);
  out += ": ";
  out += StatusWords(pair.status);
  out += "</summary>\n<div class=\"picture\">\n";
  out += picture;
  out += "\n</div>\n<pre>";
  // Line by line: the line feeds stay line feeds, everything else is text.
  while (!listing.empty()) {
    std::size_t end = listing.find('\n');
    AppendXmlText(out, listing.substr(0, end));
    if (end == std::string_view::npos) break;
    out += '\n';
    listing.remove_prefix(end + 1);
  }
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
      out += "<td></td><td></td><td></td><td></td><td></td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n</nav>\n</body>\n</html>\n";
}

}  // namespace pictures
