// picdump's JSON output: the fields of each JSON output and its arrays, one item per line.
#include "picdump/json_output.h"

#include <optional>
#include <string_view>

#include "picdump/record_roles.h"
#include "toolkit/escape.h"

namespace picdump {
namespace {

// Appends ,"NAME": (the comma only when FIRST is false).
void Key(std::string& out, std::string_view name, bool first = false) {
  if (!first) out += ',';
  out += '"';
  out += name;
  out += "\":";
}

void NumberField(std::string& out, std::string_view name, long long value, bool first = false) {
  Key(out, name, first);
  toolkit::AppendNumber(out, value);
}

void BoolField(std::string& out, std::string_view name, bool value) {
  Key(out, name);
  out += value ? "true" : "false";
}

void TextField(std::string& out, std::string_view name, std::string_view text) {
  Key(out, name);
  toolkit::AppendJsonString(out, text);
}

template <class Cells>
void NumberArray(std::string& out, std::string_view name, const Cells& cells) {
  Key(out, name);
  out += '[';
  bool first = true;
  for (std::int16_t cell : cells) {
    if (!first) out += ',';
    first = false;
    toolkit::AppendNumber(out, cell);
  }
  out += ']';
}

void Begin(std::string& out, std::string_view mode) {
  out += "{\"tool\":\"picdump\"";
  TextField(out, "mode", mode);
}

// The separator before item I of an array laid out one item per line.
void ItemSeparator(std::string& out, std::size_t i) {
  out += i == 0 ? "\n" : ",\n";
}

// The fields every table row has: its number, the nine columns, the kind and the text.
void RowFields(std::string& out, std::int16_t row, const piclib::ElementRow& columns,
               std::string_view text) {
  NumberField(out, "row", row, true);
  NumberArray(out, "columns", columns);
  NumberField(out, "kind", piclib::ElementKind(columns[2]));
  TextField(out, "text", text);
}

void VersionFields(std::string& out, unsigned char versionChar, std::int16_t formatVersion) {
  const char byte = static_cast<char>(versionChar);
  TextField(out, "versionChar", std::string_view(&byte, 1));
  NumberField(out, "formatVersion", formatVersion);
}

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
  Key(out, name);
  if (value) {
    toolkit::AppendNumber(out, *value);
  } else {
    out += "null";
  }
}

void AppendRole(std::string& out, const EntryRowRole& entryRole) {
  const piclib::LayoutRole& role = entryRole.role;
  out += '{';
  NumberField(out, "entry", entryRole.entryNumber, true);
  NumberField(out, "block", role.block);
  TextField(out, "role", RowRoleName(role.kind));
  BoolField(out, "written", role.written);
  if (role.kind == piclib::RowRoleKind::kBlockHeader) {
    // What the load wrote there, which a later block or copy may have written over.
    const piclib::BlockHeaderValues& header = role.header;
    NumberField(out, "size", header.blockSize);
    OptionalField(out, "link", header.link);
    NumberField(out, "repeatCount", header.repeatCount);
    BoolField(out, "endOfChain", header.endOfChainMark.has_value());
    OptionalField(out, "blockNumber", header.blockNumber);
  } else if (role.kind == piclib::RowRoleKind::kCopy) {
    NumberField(out, "copy", role.copy);
    NumberField(out, "source", role.source);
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

void RenderDrawingJson(const piclib::Drawing& drawing, toolkit::Output& out) {
  const piclib::DrawingHeader& header = drawing.header;
  std::string& head = out.Text();
  Begin(head, "drawing");
  TextField(head, "file", drawing.file);
  Key(head, "header");
  head += '{';
  NumberField(head, "elementCount", header.elementCount, true);
  NumberField(head, "yScaleCode", header.yScaleCode);
  NumberField(head, "headerWord2", header.headerWord2);
  NumberField(head, "headerWord3", header.headerWord3);
  TextField(head, "sheetLetter", header.sheetLetter);
  VersionFields(head, header.versionChar, header.formatVersion);
  head += '}';
  NumberField(head, "recordsNotInFile", drawing.recordsNotInFile);
  NumberField(head, "fileRecords", drawing.fileRecords);
  Key(head, "rows");
  head += '[';
  for (std::size_t i = 0; i < drawing.rows.size(); ++i) {
    std::string& text = out.Text();
    ItemSeparator(text, i);
    text += '{';
    RowFields(text, static_cast<std::int16_t>(i + 1), drawing.rows[i].columns,
              drawing.rows[i].text);
    text += '}';
    out.Pass();
  }
  out.Text() += "]}\n";
}

void AppendRecordsHeadJson(const std::string& file, const piclib::PicHeader& header,
                           std::string& out) {
  std::int16_t formatVersion = 0;
  piclib::FormatVersion(header, formatVersion);
  Begin(out, "records");
  TextField(out, "file", file);
  Key(out, "header");
  out += '{';
  NumberField(out, "elementCount", header.ElementCount, true);
  NumberField(out, "yScaleCode", header.YScaleCode);
  NumberField(out, "headerWord2", header.HeaderWord2);
  NumberField(out, "headerWord3", header.HeaderWord3);
  const char sheetByte = static_cast<char>(header.SheetLetter);
  TextField(out, "sheetByte", std::string_view(&sheetByte, 1));
  VersionFields(out, header.VersionChar, formatVersion);
  out += '}';
  Key(out, "records");
  out += '[';
}

void AppendRecordJson(const piclib::WalkedRecord& record, std::string& out) {
  ItemSeparator(out, record.role == piclib::RecordRole::kHeader ? 0 : 1);
  out += '{';
  NumberField(out, "record", record.number, true);
  TextField(out, "role", RecordRoleName(record.role));
  if (record.role == piclib::RecordRole::kElement) {
    NumberField(out, "element", record.element);
    NumberField(out, "kind", record.kind);
  } else if (record.role == piclib::RecordRole::kContinuation) {
    NumberField(out, "element", record.element);
    NumberField(out, "continuation", record.continuation);
    BoolField(out, "blank", record.blank);
  }
  BoolField(out, "whole", record.whole);
  Key(out, "words");
  out += '[';
  for (int w = 0; w < 8; ++w) {
    if (w > 0) out += ',';
    toolkit::AppendNumber(out, piclib::RecordWord(record.record, w));
  }
  out += ']';
  TextField(out, "tail", piclib::TailText(record.record));
  TextField(out, "full", piclib::FullText(record.record));
  Key(out, "hex");
  out += '"';
  toolkit::AppendHexBytes(out, piclib::FullText(record.record));
  out += '"';
  out += '}';
}

void AppendRecordsEndJson(const piclib::RecordWalk& walk, std::string& out) {
  out += ']';
  NumberField(out, "recordsPastEnd", walk.recordsPastEnd);
  NumberField(out, "recordsNotRead", walk.recordsNotRead);
  BoolField(out, "endsAtBlankContinuation", walk.end == piclib::WalkEnd::kBlankContinuation);
  BoolField(out, "endsAtTextTooLong", walk.end == piclib::WalkEnd::kTextTooLong);
  out += "}\n";
}

void RenderEntriesJson(const EntryLayout& layout, toolkit::Output& out) {
  std::string& head = out.Text();
  Begin(head, "entry");
  NumberField(head, "loadMode", layout.loadMode);
  NumberField(head, "rowCount", layout.firstRowCount);
  Key(head, "entries");
  head += '[';
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const LoadedEntry& entry = layout.entries[i];
    std::string& text = out.Text();
    ItemSeparator(text, i);
    text += '{';
    NumberField(text, "entry", entry.entryNumber, true);
    TextField(text, "name", entry.name);
    TextField(text, "file", entry.fileName);
    NumberField(text, "rowCountBefore", entry.rowCountBefore);
    NumberField(text, "rowCountAfter", entry.rowCountAfter);
    BoolField(text, "refused", entry.refused);
    NumberArray(text, "entryRow", entry.entryRow);
    Key(text, "findChain");
    if (entry.chain) {
      const piclib::ChainSearch& chain = *entry.chain;
      text += '{';
      NumberField(text, "blockNumber", layout.blockNumber, true);
      BoolField(text, "found", chain.result == piclib::ChainResult::kFound);
      TextField(text, "result", ChainResultName(chain.result));
      NumberField(text, "repeatCount", chain.repeatCount);
      NumberField(text, "blockSize", chain.blockSize);
      NumberField(text, "row", chain.row);
      NumberField(text, "lastBlockNumber", chain.lastBlockNumber);
      text += '}';
    } else {
      text += "null";
    }
    text += '}';
    out.Pass();
  }
  out.Text() += ']';
  Key(out.Text(), "rows");
  out.Text() += '[';
  for (std::size_t i = 0; i < layout.rows.size(); ++i) {
    const LayoutRow& row = layout.rows[i];
    std::string& text = out.Text();
    ItemSeparator(text, i);
    text += '{';
    RowFields(text, row.row, row.columns, row.text);
    Key(text, "roles");
    text += '[';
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
