/*
 * Appends comparison results as JSON to a string the caller owns. A comparison can be a whole
 * document, or a single line through RenderJsonLine. A run of many entries is written in pieces:
 * RenderJsonRunStart leaves the entries array open, RenderJsonRunEntry adds to it, and
 * RenderJsonRunEnd closes it and adds the summary, so they must be called in that order. The forms
 * share AppendComparisonMembers and AppendEntryMembers, which write members without the enclosing
 * braces.
 */
#include "picdiff/json_format.h"

#include <string_view>

#include "toolkit/json.h"

namespace picdiff {
namespace {

std::string_view ChangeName(engine::Change change) {
  switch (change) {
    case engine::Change::kRemoved:
      return "removed";
    case engine::Change::kAdded:
      return "added";
    case engine::Change::kChanged:
      return "changed";
    case engine::Change::kSame:
      break;
  }
  // kSame leaves the switch and gets its name here, so the function returns a name on every path.
  return "same";
}

std::string_view StatusName(EntryStatus status) {
  switch (status) {
    case EntryStatus::kSame:
      return "same";
    case EntryStatus::kDifferent:
      return "different";
    case EntryStatus::kOnlyInOld:
      return "onlyInOld";
    case EntryStatus::kOnlyInNew:
      return "onlyInNew";
    case EntryStatus::kError:
      break;
  }
  return "error";
}

using toolkit::json::Bool;
using toolkit::json::ItemSeparator;
using toolkit::json::Key;
using toolkit::json::Number;
using toolkit::json::Text;

// Leaves the document's object open with members already in it. Callers must put a comma before
// what they add and write the closing brace themselves.
void Begin(std::string& out, std::string_view mode) {
  toolkit::json::BeginDocument(out, "picdiff", mode);
}

// NAME: the drawing's file and the number of its elements that were compared.
void AppendDrawing(std::string& out, std::string_view name, const piclib::Drawing& drawing,
                   bool first = false) {
  Key(out, name, first);
  out += '{';
  Text(out, "file", drawing.file, true);
  Number(out, "elements", static_cast<long long>(drawing.rows.size()));
  out += '}';
}

// NAME: an element as the table row it is (picdump's row object), or null for row 0.
void AppendElement(std::string& out, std::string_view name, const piclib::Drawing& drawing,
                   std::int32_t row) {
  Key(out, name);
  if (row == 0) {
    out += "null";
    return;
  }
  // Row numbers count from 1, so row 1 is rows[0]; row 0 was handled above and means the element
  // has no counterpart in this drawing.
  const piclib::DrawingRow& element = drawing.rows[row - 1];
  out += '{';
  toolkit::json::RowMembers(out, row, element.columns, element.text);
  out += '}';
}

void AppendOptions(std::string& out, const engine::DiffOptions& options) {
  Text(out, "match", MatchName(options.match));
  Number(out, "tolerance", options.tolerance);
  Bool(out, "align", options.align);
}

// The members of a comparison (FIRST: the first of their object, without a comma before
// it); LINES puts each difference on a line of its own.
void AppendComparisonMembers(std::string& out, const Comparison& c, bool lines, bool first) {
  AppendDrawing(out, "old", *c.oldDrawing, first);
  AppendDrawing(out, "new", *c.newDrawing);
  AppendOptions(out, c.options);
  Key(out, "offset");
  out += '{';
  Number(out, "x", c.result.offset.x, true);
  Number(out, "y", c.result.offset.y);
  out += '}';
  Key(out, "differences");
  out += '[';
  std::size_t i = 0;
  for (const engine::Difference& d : c.result.differences) {
    // The index lets the separator tell the first item from later ones, so it must advance once
    // per difference.
    ItemSeparator(out, i++, lines);
    out += '{';
    Text(out, "change", ChangeName(d.change), true);
    AppendElement(out, "old", *c.oldDrawing, d.oldRow);
    AppendElement(out, "new", *c.newDrawing, d.newRow);
    // Only a changed pair has two elements to compare column by column, so the other kinds leave
    // these members out.
    if (d.change == engine::Change::kChanged) {
      toolkit::json::Numbers(out, "changedColumns", d.changedColumns);
      Bool(out, "textChanged", d.textChanged);
    }
    out += '}';
  }
  out += ']';
  const engine::Counts& n = c.result.counts;
  Key(out, "counts");
  out += '{';
  Number(out, "same", n.same, true);
  Number(out, "changed", n.changed);
  Number(out, "removed", n.removed);
  Number(out, "added", n.added);
  out += '}';
}

// The members of ENTRY, the first without a comma before it: its name (the two names of a
// listed pair), its status and what it came to.
void AppendEntryMembers(std::string& out, const RunStart& start, const RunEntry& entry) {
  // Either branch writes the first member of the object, so "status" can follow with its comma in
  // both.
  if (start.pairs) {
    Text(out, "old", entry.oldName, true);
    Text(out, "new", entry.newName);
  } else {
    Text(out, "name", entry.name, true);
  }
  Text(out, "status", StatusName(entry.status));
  switch (entry.status) {
    case EntryStatus::kSame:
    case EntryStatus::kDifferent:
      Key(out, "comparison");
      out += '{';
      // The comparison pointer must be set for these two statuses. Differences are not put on
      // lines of their own here, which RenderJsonLine needs to keep its object on one line.
      AppendComparisonMembers(out, *entry.comparison, false, true);
      out += '}';
      break;
    case EntryStatus::kOnlyInOld:
    case EntryStatus::kOnlyInNew:
      Text(out, "file", entry.file);
      break;
    case EntryStatus::kError:
      Text(out, "file", entry.file);
      Text(out, "message", entry.message);
      break;
  }
}

}  // namespace

void RenderJsonComparison(const Comparison& comparison, std::string& out) {
  Begin(out, "files");
  // Begin has already written members, so "old" is not the first and takes a comma.
  AppendComparisonMembers(out, comparison, true, false);
  out += "}\n";
}

void RenderJsonRunStart(const RunStart& start, std::string& out) {
  Begin(out, start.pairs ? "pairs" : "directories");
  // A list of pairs has no common directories; its names are written with each entry instead.
  if (!start.pairs) {
    Text(out, "old", start.oldDirectory);
    Text(out, "new", start.newDirectory);
    Bool(out, "recursive", start.recursive);
  }
  AppendOptions(out, start.options);
  Key(out, "entries");
  out += '[';
}

void RenderJsonRunEntry(const RunStart& start, const RunEntry& entry, bool first,
                        std::string& out) {
  // Only first or not first matters to the separator, so 1 stands for every later entry.
  ItemSeparator(out, first ? 0 : 1);
  out += '{';
  AppendEntryMembers(out, start, entry);
  out += '}';
}

void RenderJsonLine(const RunStart& start, const RunEntry& entry, std::string& out) {
  Begin(out, start.pairs ? "pair" : "entry");
  // AppendEntryMembers writes its first member without a comma, so the one after Begin's members
  // is added here.
  out += ',';
  AppendEntryMembers(out, start, entry);
  out += "}\n";
}

void RenderJsonLineComparison(const Comparison& comparison, std::string& out) {
  // Dresses a lone comparison as a listed pair so that it gets the same line as an entry of a run.
  // The start's options stay at their defaults, as the line takes them from the comparison itself.
  // The entry only points to the comparison, which is enough for the length of this call.
  RunStart start;
  start.pairs = true;
  RunEntry entry;
  entry.oldName = comparison.oldDrawing->file;
  entry.newName = comparison.newDrawing->file;
  entry.status = comparison.result.identical() ? EntryStatus::kSame : EntryStatus::kDifferent;
  entry.comparison = &comparison;
  RenderJsonLine(start, entry, out);
}

void RenderJsonRunEnd(const RunSummary& s, std::string& out) {
  // Closes the entries array left open by RenderJsonRunStart, even when no entry was written. The
  // two braces at the end close the summary and then the document.
  out += ']';
  Key(out, "summary");
  out += '{';
  Number(out, "same", s.same, true);
  Number(out, "different", s.different);
  Number(out, "onlyInOld", s.onlyInOld);
  Number(out, "onlyInNew", s.onlyInNew);
  Number(out, "errors", s.errors);
  out += "}}\n";
}

}  // namespace picdiff
