// The HTML report of a comparison run: one self-contained page (no script, no external
// file, no network; a content security policy refuses them too) with a table of the pairs
// compared and, for each pair compared, a section with its picture and the listing of its
// differences in a details element: open for a pair that differs, closed for one that is
// the same. The page is also well-formed XML and prints with its sections open where the
// browser allows it (and with the open ones everywhere).
//
// A report is written in three steps, so that a run writes each pair's section as soon as
// it has it: AppendReportStart, AppendReportSection for each pair compared, AppendReportEnd
// with the table of every pair. The table comes last in the file and is shown first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare.h"
#include "pictures/svg.h"

namespace pictures {

enum class PairStatus : std::uint8_t {
  kSame,       // compared, no difference
  kDifferent,  // compared, differences
  kOnlyInOld,  // a file of the old directory without a partner
  kOnlyInNew,  // a file of the new directory without a partner
  kTrouble,    // could not be compared (a file could not be read)
};

struct ReportPair {
  std::string name;  // what the table calls the pair; unique within a report
  PairStatus status = PairStatus::kSame;
  engine::Counts counts;  // kSame and kDifferent
  engine::Offset offset;  // kSame and kDifferent
  std::string message;    // kTrouble: what went wrong
};

struct ReportHeading {
  std::string oldName;  // the two operands as given
  std::string newName;
  std::string settings;  // how the pairs were compared, e.g. "match elements, tolerance 0"
};

// Appends the page's head and its heading.
void AppendReportStart(std::string& out, const ReportHeading& heading);

// The prefix of the ids in the section of the pair named NAME ("pair-", the name in
// hexadecimal, "-"): the idPrefix of its pictures.
std::string SectionIdPrefix(std::string_view name);

// A section's pictures, inline <svg> elements from AppendComparisonSvg made with the section's
// SectionIdPrefix: the overlay (required) and OLD and NEW side by side (may be empty), and
// the zoomed view of each difference in the overlay.
struct SectionPictures {
  std::string_view overlay;
  std::string_view sideBySide;
  std::vector<ChangeView> views;
};

// Appends the section of PAIR (a pair compared): its pictures and LISTING, the pair's
// differences as lines of text (escaped here), each line numbered. The line whose number is a
// difference's number links to that difference zoomed, a part of the page shown only while
// it is the page's target (CSS :target, no script).
void AppendReportSection(std::string& out, const ReportPair& pair, const SectionPictures& pictures,
                         std::string_view listing);

// Appends the table of PAIRS, each compared one linked to its section, and the page's end.
void AppendReportEnd(std::string& out, const std::vector<ReportPair>& pairs);

}  // namespace pictures
