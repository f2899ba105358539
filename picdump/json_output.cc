#include "picdump/json_output.h"

#include <string_view>

#include "picdump/escape.h"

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
  AppendNumber(out, value);
}

void BoolField(std::string& out, std::string_view name, bool value) {
  Key(out, name);
  out += value ? "true" : "false";
}

void TextField(std::string& out, std::string_view name, std::string_view text) {
  Key(out, name);
  AppendJsonString(out, text);
}

template <class Cells>
void NumberArray(std::string& out, std::string_view name, const Cells& cells) {
  Key(out, name);
  out += '[';
  bool first = true;
  for (std::int16_t cell : cells) {
    if (!first) out += ',';
    first = false;
    AppendNumber(out, cell);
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

void AppendRole(std::string& out, const EntryRowRole& entryRole,
                const piclib::ElementRow& columns) {
  const piclib::RowRole& role = entryRole.role;
  out += '{';
  NumberField(out, "entry", entryRole.entryNumber, true);
  NumberField(out, "block", role.block);
  TextField(out, "role", RowRoleName(role.kind));
  BoolField(out, "written", role.written);
  if (role.kind == piclib::RowRoleKind::kBlockHeader) {
    NumberField(out, "size", columns[0]);
    Key(out, "link");
    if (role.linkWritten) {
      AppendNumber(out, columns[1]);
    } else {
      out += "null";
    }
    NumberField(out, "repeatCount", columns[2]);
    BoolField(out, "endOfChain", role.endMarkWritten);
    Key(out, "blockNumber");
    if (role.blockNumberWritten) {
      AppendNumber(out, columns[4]);
    } else {
      out += "null";
    }
  } else if (role.kind == piclib::RowRoleKind::kCopy) {
    NumberField(out, "copy", role.copy);
    NumberField(out, "source", role.source);
    Key(out, "slot");
    if (role.slot >= 0) {
      AppendNumber(out, role.slot);
    } else {
      out += "null";
    }
  }
  out += '}';
}

}  // namespace

void RenderDrawingJson(const DrawingDump& dump, std::string& out) {
  out.reserve(out.size() + 512 + dump.rows.size() * 80);
  Begin(out, "drawing");
  TextField(out, "file", dump.fileName);
  Key(out, "header");
  out += '{';
  NumberField(out, "elementCount", dump.elementCount, true);
  NumberField(out, "yScaleCode", dump.yScaleCode);
  NumberField(out, "headerWord2", dump.headerWord2);
  NumberField(out, "headerWord3", dump.headerWord3);
  TextField(out, "sheetLetter", dump.sheetLetter);
  VersionFields(out, dump.versionChar, dump.formatVersion);
  out += '}';
  Key(out, "rows");
  out += '[';
  for (std::size_t i = 0; i < dump.rows.size(); ++i) {
    const DrawingRow& row = dump.rows[i];
    ItemSeparator(out, i);
    out += '{';
    RowFields(out, row.row, row.columns, row.text);
    out += '}';
  }
  out += "]}\n";
}

void RenderRecordsJson(const RecordWalk& walk, std::string& out) {
  out.reserve(out.size() + 512 + walk.records.size() * 200);
  Begin(out, "records");
  TextField(out, "file", walk.fileName);
  Key(out, "header");
  out += '{';
  NumberField(out, "elementCount", walk.header.ElementCount, true);
  NumberField(out, "yScaleCode", walk.header.YScaleCode);
  NumberField(out, "headerWord2", walk.header.HeaderWord2);
  NumberField(out, "headerWord3", walk.header.HeaderWord3);
  const char sheetByte = static_cast<char>(walk.header.SheetLetter);
  TextField(out, "sheetByte", std::string_view(&sheetByte, 1));
  VersionFields(out, walk.header.VersionChar, walk.formatVersion);
  out += '}';
  Key(out, "records");
  out += '[';
  for (std::size_t i = 0; i < walk.records.size(); ++i) {
    const WalkedRecord& record = walk.records[i];
    ItemSeparator(out, i);
    out += '{';
    NumberField(out, "record", record.number, true);
    TextField(out, "role", RecordRoleName(record.role));
    if (record.role == RecordRole::kElement) {
      NumberField(out, "element", record.element);
      NumberField(out, "kind", record.kind);
    } else if (record.role == RecordRole::kContinuation) {
      NumberField(out, "element", record.element);
      NumberField(out, "continuation", record.continuation);
      BoolField(out, "blank", record.blank);
    }
    BoolField(out, "whole", record.whole);
    Key(out, "words");
    out += '[';
    for (int w = 0; w < 8; ++w) {
      if (w > 0) out += ',';
      AppendNumber(out, piclib::RecordWord(record.record, w));
    }
    out += ']';
    TextField(out, "tail", piclib::TailText(record.record));
    TextField(out, "full", piclib::FullText(record.record));
    Key(out, "hex");
    out += '"';
    AppendHexBytes(out, piclib::FullText(record.record));
    out += '"';
    out += '}';
  }
  out += ']';
  NumberField(out, "recordsPastEnd", walk.recordsPastEnd);
  NumberField(out, "recordsNotRead", walk.recordsNotRead);
  BoolField(out, "endsAtBlankContinuation", walk.endsAtBlankContinuation);
  out += "}\n";
}

void RenderEntriesJson(const EntryLayout& layout, std::string& out) {
  out.reserve(out.size() + 512 + layout.entries.size() * 256 + layout.rows.size() * 160);
  Begin(out, "entry");
  NumberField(out, "loadMode", layout.loadMode);
  NumberField(out, "rowCount", layout.firstRowCount);
  Key(out, "entries");
  out += '[';
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const LoadedEntry& entry = layout.entries[i];
    ItemSeparator(out, i);
    out += '{';
    NumberField(out, "entry", entry.entryNumber, true);
    TextField(out, "name", entry.name);
    TextField(out, "file", entry.fileName);
    NumberField(out, "rowCountBefore", entry.rowCountBefore);
    NumberField(out, "rowCountAfter", entry.rowCountAfter);
    BoolField(out, "refused", entry.refused);
    NumberArray(out, "entryRow", entry.entryRow);
    Key(out, "findChain");
    if (entry.chain) {
      const ChainLookup& chain = *entry.chain;
      out += '{';
      NumberField(out, "blockNumber", chain.blockNumber, true);
      BoolField(out, "found", chain.found);
      NumberField(out, "repeatCount", chain.repeatCount);
      NumberField(out, "blockSize", chain.blockSize);
      NumberField(out, "row", chain.row);
      NumberField(out, "lastBlockNumber", chain.lastBlockNumber);
      out += '}';
    } else {
      out += "null";
    }
    out += '}';
  }
  out += ']';
  Key(out, "rows");
  out += '[';
  for (std::size_t i = 0; i < layout.rows.size(); ++i) {
    const LayoutRow& row = layout.rows[i];
    ItemSeparator(out, i);
    out += '{';
    RowFields(out, row.row, row.columns, row.text);
    Key(out, "roles");
    out += '[';
    for (std::size_t r = 0; r < row.roles.size(); ++r) {
      if (r > 0) out += ',';
      AppendRole(out, row.roles[r], row.columns);
    }
    out += "]}";
  }
  out += "]}\n";
}

}  // namespace picdump
