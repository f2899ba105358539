// picdump's JSON output: the members of each JSON output and its arrays, one item per line,
// in the tools' one layout (toolkit/json.h).
#include "picdump/json_output.h"

#include <optional>
#include <string_view>

#include "picdump/record_roles.h"
#include "toolkit/escape.h"
#include "toolkit/json.h"

namespace picdump {
namespace {

using toolkit::json::Bool;
using toolkit::json::ItemSeparator;
using toolkit::json::Key;
using toolkit::json::Number;
using toolkit::json::Numbers;
using toolkit::json::Text;

// Opens the document for each of the three modes. It leaves members in the object already, so the
// callers add theirs without the "first member" flag.
void Begin(std::string& out, std::string_view mode) {
  toolkit::json::BeginDocument(out, "picdump", mode);
}

// These names are part of the output format, so renaming one breaks its readers. The switch has no
// default, which lets a compiler warn when a new kind is left out; the empty string is for a value
// outside the enumeration.
std::string_view RowRoleName(piclib::RowRoleKind kind) {
  switch (kind) {
    case piclib::RowRoleKind::kBlockHeader:
      return "blockHeader";
    case piclib::RowRoleKind::kElement:
      return "element";
    case piclib::RowRoleKind::kVgRow:
      return "vgRow";
    case piclib::RowRoleKind::kReserved:
      return "reserved";
    case piclib::RowRoleKind::kCopy:
      return "copy";
    case piclib::RowRoleKind::kSpare:
      return "spare";
  }
  return "";
}

// NAME with VALUE, or null when there is none.
void OptionalField(std::string& out, std::string_view name,
                   const std::optional<std::int16_t>& value) {
  // The key goes out before the value is tested, so the member is present in both cases and a
  // reader can tell null from 0.
  Key(out, name);
  if (value) {
    toolkit::AppendNumber(out, *value);
  } else {
    out += "null";
  }
}

// Writes four members for each role, then more for a block header or a copy. The flag true on
// "entry" marks the first member of the object, which takes no comma before it.
void AppendRole(std::string& out, const EntryRowRole& entryRole) {
  const piclib::LayoutRole& role = entryRole.role;
  out += '{';
  Number(out, "entry", entryRole.entryNumber, true);
  Number(out, "block", role.block);
  Text(out, "role", RowRoleName(role.kind));
  Bool(out, "written", role.written);
  if (role.kind == piclib::RowRoleKind::kBlockHeader) {
    // What the load wrote there, which a later block or copy may have written over.
    const piclib::BlockHeaderValues& header = role.header;
    Number(out, "size", header.blockSize);
    OptionalField(out, "link", header.link);
    Number(out, "repeatCount", header.repeatCount);
    // Only the presence of the end mark is shown, not its value. The link and the block number
    // keep theirs, with null for a cell that the load left alone.
    Bool(out, "endOfChain", header.endOfChainMark.has_value());
    OptionalField(out, "blockNumber", header.blockNumber);
  } else if (role.kind == piclib::RowRoleKind::kCopy) {
    Number(out, "copy", role.copy);
    Number(out, "source", role.source);
    // The layout uses a negative slot for "no substituted text"; it becomes null here so that -1
    // does not reach the output as if it were a slot.
    OptionalField(out, "slot",
                  role.slot >= 0 ? std::optional<std::int16_t>(role.slot) : std::nullopt);
  }
  out += '}';
}

std::string_view ChainResultName(piclib::ChainResult result) {
  switch (result) {
    case piclib::ChainResult::kFound:
      return "found";
    case piclib::ChainResult::kNotFound:
      return "notFound";
    case piclib::ChainResult::kLeftTable:
      return "leftTable";
  }
  return "";
}

}  // namespace

// Builds the document piece by piece, with a Pass after each row. The text is fetched again with
// out.Text() after a Pass, and the reference taken for the head is not used beyond the head.
void RenderDrawingJson(const piclib::Drawing& drawing, toolkit::Output& out) {
  std::string& head = out.Text();
  Begin(head, "drawing");
  Text(head, "file", drawing.file);
  toolkit::json::DrawingHeader(head, drawing.header);
  Number(head, "recordsNotInFile", drawing.recordsNotInFile);
  Number(head, "fileRecords", drawing.fileRecords);
  Key(head, "rows");
  head += '[';
  for (std::size_t i = 0; i < drawing.rows.size(); ++i) {
    std::string& text = out.Text();
    ItemSeparator(text, i);
    text += '{';
    // The rows are stored from index 0 but numbered from 1, so rows[0] is shown as row 1.
    toolkit::json::RowMembers(text, static_cast<std::int16_t>(i + 1), drawing.rows[i].columns,
                              drawing.rows[i].text);
    text += '}';
    out.Pass();
  }
  out.Text() += "]}\n";
}

// First of three steps: this opens the document and its "records" array, AppendRecordJson adds one
// record per call, and AppendRecordsEndJson closes both. The output is valid JSON only when they
// run in that order.
void AppendRecordsHeadJson(const std::string& file, const piclib::DrawingHeader& header,
                           std::string& out) {
  Begin(out, "records");
  Text(out, "file", file);
  toolkit::json::DrawingHeader(out, header);
  Key(out, "records");
  out += '[';
}

void AppendRecordJson(const piclib::WalkedRecord& record, std::string& out) {
  // No index is at hand here, so the role stands in for it: the header record counts as the first
  // item and the others as later ones. This relies on the header being written first, and once.
  ItemSeparator(out, record.role == piclib::RecordRole::kHeader ? 0 : 1);
  out += '{';
  Number(out, "record", record.number, true);
  Text(out, "role", RecordRoleName(record.role));
  // Element and continuation records carry extra members; a reader must look at "role" before
  // expecting them.
  if (record.role == piclib::RecordRole::kElement) {
    Number(out, "element", record.element);
    Number(out, "kind", record.kind);
  } else if (record.role == piclib::RecordRole::kContinuation) {
    Number(out, "element", record.element);
    Number(out, "continuation", record.continuation);
    Bool(out, "blank", record.blank);
  }
  Bool(out, "whole", record.whole);
  Key(out, "words");
  out += '[';
  for (int w = 0; w < 8; ++w) {
    if (w > 0) out += ',';
    toolkit::AppendNumber(out, piclib::RecordWord(record.record, w));
  }
  out += ']';
  Text(out, "tail", piclib::TailText(record.record));
  Text(out, "full", piclib::FullText(record.record));
  // The same bytes as "full", in hexadecimal, so that unprintable ones can be read exactly. The
  // digits need no escaping, which is why the quotes are added by hand.
  Key(out, "hex");
  out += '"';
  toolkit::AppendHexBytes(out, piclib::FullText(record.record));
  out += '"';
  out += '}';
}

// These totals are written last because they come from the finished walk. At most one of the two
// "endsAt" flags is true, as both test the same value; both are false when the walk ended in
// another way.
void AppendRecordsEndJson(const piclib::RecordWalk& walk, std::string& out) {
  out += ']';
  Number(out, "recordsPastEnd", walk.recordsPastEnd);
  Number(out, "recordsNotRead", walk.recordsNotRead);
  Bool(out, "endsAtBlankContinuation", walk.end == piclib::WalkEnd::kBlankContinuation);
  Bool(out, "endsAtTextTooLong", walk.end == piclib::WalkEnd::kTextTooLong);
  out += "}\n";
}

void RenderEntriesJson(const EntryLayout& layout, toolkit::Output& out) {
  std::string& head = out.Text();
  Begin(head, "entry");
  Number(head, "loadMode", layout.loadMode);
  // This is the count before the first entry; the counts inside each entry show how the table grew
  // from there.
  Number(head, "rowCount", layout.firstRowCount);
  Key(head, "entries");
  head += '[';
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const LoadedEntry& entry = layout.entries[i];
    std::string& text = out.Text();
    ItemSeparator(text, i);
    text += '{';
    Number(text, "entry", entry.entryNumber, true);
    Text(text, "name", entry.name);
    Text(text, "file", entry.fileName);
    Number(text, "rowCountBefore", entry.rowCountBefore);
    Number(text, "rowCountAfter", entry.rowCountAfter);
    Bool(text, "refused", entry.refused);
    Numbers(text, "entryRow", entry.entryRow);
    Key(text, "findChain");
    // There is a result only if a search was asked for and the row limit did not refuse the entry;
    // otherwise the member is null. The block number comes from the layout, since one number is
    // looked for in all entries.
    if (entry.chain) {
      const piclib::ChainSearch& chain = *entry.chain;
      text += '{';
      Number(text, "blockNumber", layout.blockNumber, true);
      Bool(text, "found", chain.result == piclib::ChainResult::kFound);
      Text(text, "result", ChainResultName(chain.result));
      Number(text, "repeatCount", chain.repeatCount);
      Number(text, "blockSize", chain.blockSize);
      Number(text, "row", chain.row);
      Number(text, "lastBlockNumber", chain.lastBlockNumber);
      text += '}';
    } else {
      text += "null";
    }
    text += '}';
    out.Pass();
  }
  out.Text() += ']';
  // Key puts the comma after the closed "entries" array, so none is written by hand.
  Key(out.Text(), "rows");
  out.Text() += '[';
  for (std::size_t i = 0; i < layout.rows.size(); ++i) {
    const LayoutRow& row = layout.rows[i];
    std::string& text = out.Text();
    ItemSeparator(text, i);
    text += '{';
    // The stored row number is used, not i + 1 as for a drawing, because untouched rows are left
    // out of this list.
    toolkit::json::RowMembers(text, row.row, row.columns, row.text);
    Key(text, "roles");
    text += '[';
    // Roles stay on the line of their row, so they are parted by plain commas and not by
    // ItemSeparator. A row that changed without a role gets an empty array.
    for (std::size_t r = 0; r < row.roles.size(); ++r) {
      if (r > 0) text += ',';
      AppendRole(text, row.roles[r]);
    }
    text += "]}";
    out.Pass();
  }
  out.Text() += "]}\n";
}

}  // namespace picdump
