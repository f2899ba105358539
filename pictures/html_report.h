// The HTML report of a comparison run: one self-contained page (no script, no external
// file, no network; a content security policy refuses them too) with a table of the pairs
// compared and, for each pair, its picture and the listing of its differences in a
// details element: open for pairs that differ, closed for the same ones. The page is also
// well-formed XML, and prints with every section opened where the browser allows it.
//
// A report is written in three steps so that a run can write each pair's section as soon as
// it has it: AppendReportStart, AppendReportSection for each pair with a picture (in the
// order of the table), AppendReportEnd.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picdiff/diff.h"

namespace pictures {

enum class PairStatus : std::uint8_t {
  kSame,       // compared, no difference
  kDifferent,  // compared, differences
  kOnlyInOld,  // a file of the old directory without a partner
  kOnlyInNew,  // a file of the new directory without a partner
  kTrouble,    // could not be compared (a file could not be read)
};

struct ReportPair {
  std::string name;  // what the table calls the pair (file names from outside are fine)
  PairStatus status = PairStatus::kSame;
  picdiff::Counts counts;  // kSame and kDifferent
  picdiff::Offset offset;  // kSame and kDifferent
  std::string message;     // kTrouble: the message; shown in the table
};

struct ReportHeading {
  std::string oldName;  // the two operands as given
  std::string newName;
  std::string settings;  // how the pairs were compared, e.g. "match elements, tolerance 0"
};

// Appends the page's head, its heading and the table of PAIRS; rows of compared pairs link
// to their sections (section I for PAIRS[I]).
void AppendReportStart(std::string& out, const ReportHeading& heading,
                       const std::vector<ReportPair>& pairs);

// Appends the section of PAIR, number INDEX of the table: PICTURE (an inline <svg> from
// AppendComparisonSvg) and LISTING, the pair's differences as lines of text (escaped here).
void AppendReportSection(std::string& out, std::size_t index, const ReportPair& pair,
                         std::string_view picture, std::string_view listing);

// Appends the end of the page.
void AppendReportEnd(std::string& out);

}  // namespace pictures
