/*
 * Appends a finished comparison, or the entries and totals of a directory run, to a string the
 * caller owns, as lines of text. RenderTextRunEntry passes a differing pair to
 * RenderTextComparison, which writes two header lines, perhaps an offset line, a line for each
 * listed difference and a line of totals. File names go through AppendName and element texts
 * through toolkit::AppendQuotedText. No state is kept between calls, so several results can be
 * gathered in one string. ListsOffset decides both whether the offset line is written and what
 * FirstDifferenceLine returns, which keeps the two in step.
 */
#include "picdiff/text_format.h"

#include <charconv>
#include <string_view>

#include "toolkit/escape.h"

namespace picdiff {
namespace {

// GNU diff's default colours.
constexpr std::string_view kBold = "\33[1m";
constexpr std::string_view kRed = "\33[31m";
constexpr std::string_view kGreen = "\33[32m";
constexpr std::string_view kCyan = "\33[36m";
constexpr std::string_view kReset = "\33[m";

void AppendName(std::string& out, std::string_view name) {
  out += toolkit::ShownName(name);
}

// Appends TEXT in COLOUR when the style asks for colour.
void AppendColored(std::string& out, const Style& style, std::string_view colour,
                   std::string_view text) {
  if (style.color) out += colour;
  out += text;
  if (style.color) out += kReset;
}

// Zero gets no sign and a negative value brings its own: 37 gives "+37", 0 gives "0", -12 gives
// "-12".
std::string Signed(std::int64_t value) {
  return (value > 0 ? "+" : "") + std::to_string(value);
}

// Appends VALUE in decimal, without a temporary string: a listing holds a number for every
// column of every element that differs.
void AppendNumber(std::string& out, std::int64_t value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion cannot
  // run out of room and its error code is not looked at. to_chars writes no closing NUL, hence the
  // length taken from the end pointer.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// Appends the line of a removed or added element, in COLOUR when the style asks for colour.
void AppendRowLine(std::string& out, const Style& style, std::string_view colour, char marker,
                   std::int32_t row, const piclib::DrawingRow& element) {
  if (style.color) out += colour;
  out += marker;
  out += ' ';
  AppendNumber(out, row);
  out += ':';
  for (int c = 0; c < 8; ++c) {
    out += ' ';
    AppendNumber(out, element.columns[c]);
  }
  out += ' ';
  toolkit::AppendQuotedText(out, element.text);
  // The reset comes before the line break, so the colour ends with its own line.
  if (style.color) out += kReset;
  out += '\n';
}

void AppendHeader(std::string& out, const Style& style, std::string_view marker,
                  const piclib::Drawing& drawing) {
  // The line is built apart so that one pair of colour codes encloses marker, name and count.
  std::string line(marker);
  line += ' ';
  AppendName(line, drawing.file);
  line += " (" + std::to_string(drawing.rows.size()) +
          (drawing.rows.size() == 1 ? " element)" : " elements)");
  AppendColored(out, style, kBold, line);
  out += '\n';
}

void AppendChanged(std::string& out, const Style& style, const Comparison& c,
                   const engine::Difference& d) {
  // Rows are numbered from 1 and stored from 0, so row 2 is rows[1]. The index is not checked
  // here: both row numbers must lie between 1 and the size of their drawing.
  const piclib::DrawingRow& o = c.oldDrawing->rows[d.oldRow - 1];
  const piclib::DrawingRow& n = c.newDrawing->rows[d.newRow - 1];
  out += "~ ";
  AppendNumber(out, d.oldRow);
  out += " -> ";
  AppendNumber(out, d.newRow);
  out += ':';
  // A blank follows the colon and a comma stands between later items. The text part uses the same
  // variable, so it reads ": text ..." alone and ", text ..." after a column.
  const char* separator = " ";
  for (int column : d.changedColumns) {
    out += separator;
    out += "column ";
    AppendNumber(out, column);
    out += ' ';
    if (style.color) out += kRed;
    AppendNumber(out, o.columns[column]);
    if (style.color) out += kReset;
    out += " -> ";
    if (style.color) out += kGreen;
    AppendNumber(out, n.columns[column]);
    if (style.color) out += kReset;
    separator = ", ";
  }
  if (d.textChanged) {
    out += separator;
    out += "text ";
    std::string text;
    toolkit::AppendQuotedText(text, o.text);
    AppendColored(out, style, kRed, text);
    out += " -> ";
    // AppendQuotedText adds to what is there, so without this the new text would follow the old
    // one.
    text.clear();
    toolkit::AppendQuotedText(text, n.text);
    AppendColored(out, style, kGreen, text);
  }
  out += '\n';
}

// One axis is enough: an offset of 37 and 0 is listed, 0 and 0 is not.
bool ListsOffset(const engine::Offset& offset) {
  return offset.x != 0 || offset.y != 0;
}

}  // namespace

int FirstDifferenceLine(const engine::DiffResult& result) {
  return ListsOffset(result.offset) ? 4 : 3;
}

// Both drawing pointers must be set. A brief call writes nothing for identical drawings, while a
// full one still writes their headers and totals.
void RenderTextComparison(const Comparison& c, const Style& style, std::string& out) {
  if (style.brief) {
    if (c.result.identical()) return;
    out += "Files ";
    AppendName(out, c.oldDrawing->file);
    out += " and ";
    AppendName(out, c.newDrawing->file);
    out += " differ\n";
    return;
  }
  AppendHeader(out, style, "---", *c.oldDrawing);
  AppendHeader(out, style, "+++", *c.newDrawing);
  const engine::Offset& offset = c.result.offset;
  if (ListsOffset(offset)) {
    AppendColored(out, style, kCyan, "offset " + Signed(offset.x) + " " + Signed(offset.y));
    out += '\n';
  }
  for (const engine::Difference& d : c.result.differences) {
    switch (d.change) {
      case engine::Change::kRemoved:
        AppendRowLine(out, style, kRed, '-', d.oldRow, c.oldDrawing->rows[d.oldRow - 1]);
        break;
      case engine::Change::kAdded:
        AppendRowLine(out, style, kGreen, '+', d.newRow, c.newDrawing->rows[d.newRow - 1]);
        break;
      case engine::Change::kChanged:
        AppendChanged(out, style, c, d);
        break;
      // Unchanged elements show up only in the totals, which keeps the reported differences on
      // consecutive lines.
      case engine::Change::kSame:
        break;
    }
  }
  const engine::Counts& counts = c.result.counts;
  out += std::to_string(counts.same) + " same, " + std::to_string(counts.changed) + " changed, " +
         std::to_string(counts.removed) + " removed, " + std::to_string(counts.added) + " added\n";
}

// The comparison is read only for kDifferent and must be set then. Same and unreadable entries add
// nothing here; RenderTextRunEnd counts them.
void RenderTextRunEntry(const RunStart& start, const RunEntry& entry, const Style& style,
                        std::string& out) {
  switch (entry.status) {
    case EntryStatus::kDifferent:
      RenderTextComparison(*entry.comparison, style, out);
      break;
    case EntryStatus::kOnlyInOld:
    case EntryStatus::kOnlyInNew: {
      const std::string& top =
          entry.status == EntryStatus::kOnlyInOld ? start.oldDirectory : start.newDirectory;
      std::string_view name = entry.name;
      std::string directory = top;
      // The directory part of the name moves over to the directory shown: "sub/a.pic" found only
      // under "old" gives "Only in old/sub: a.pic". It must be copied before remove_prefix cuts it
      // off.
      if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) {
        directory += '/';
        directory += name.substr(0, slash);
        name.remove_prefix(slash + 1);
      }
      out += "Only in ";
      AppendName(out, directory);
      out += ": ";
      AppendName(out, name);
      out += '\n';
      break;
    }
    case EntryStatus::kSame:
    case EntryStatus::kError:
      break;
  }
}

// Unreadable entries are not part of the compared number: 5 same, 2 different and 1 error give "7
// compared (5 same, 2 different)" and "1 could not be read".
void RenderTextRunEnd(const RunStart& start, const RunSummary& s, std::string& out) {
  if (start.pairs) {
    out += std::to_string(s.same + s.different) + " compared (" + std::to_string(s.same) +
           " same, " + std::to_string(s.different) + " different), " + std::to_string(s.errors) +
           " could not be read\n";
    return;
  }
  out += std::to_string(s.same + s.different) + " compared (" + std::to_string(s.same) + " same, " +
         std::to_string(s.different) + " different), " + std::to_string(s.onlyInOld) + " only in ";
  AppendName(out, start.oldDirectory);
  out += ", " + std::to_string(s.onlyInNew) + " only in ";
  AppendName(out, start.newDirectory);
  out += ", " + std::to_string(s.errors) + " could not be read\n";
}

}  // namespace picdiff
