#include "picdump/text_output.h"

#include <string_view>

#include "picdump/escape.h"

namespace picdump {
namespace {

// A 16-bit value takes at most six characters ("-32768"); one blank more separates columns.
constexpr int kColumnWidth = 7;
constexpr int kRowWidth = 6;
constexpr std::size_t kLabelWidth = 16;

void AppendLabel(std::string& out, std::string_view label) {
  out += label;
  out.append(label.size() < kLabelWidth ? kLabelWidth - label.size() : 1, ' ');
}

void AppendField(std::string& out, std::string_view label, long long value) {
  AppendLabel(out, label);
  AppendNumber(out, value);
  out += '\n';
}

// The version character as a quoted text and its byte: "2" (0x32).
void AppendVersionChar(std::string& out, unsigned char versionChar) {
  AppendLabel(out, "version char");
  const char byte = static_cast<char>(versionChar);
  AppendQuotedText(out, std::string_view(&byte, 1));
  out += " (0x";
  AppendHexBytes(out, std::string_view(&byte, 1));
  out += ")\n";
}

// The heading of a table of rows: row, c0 to c8, text, then TRAILER.
void AppendRowHeading(std::string& out, std::string_view trailer) {
  out += "   row";
  for (int column = 0; column < piclib::kTableColumns; ++column) {
    out.append(static_cast<std::size_t>(kColumnWidth - 2), ' ');
    out += 'c';
    out += static_cast<char>('0' + column);
  }
  out += "  text";
  out += trailer;
  out += '\n';
}

void AppendRow(std::string& out, std::int16_t row, const piclib::ElementRow& columns,
               std::string_view text) {
  AppendNumber(out, row, kRowWidth);
  for (std::int16_t cell : columns) AppendNumber(out, cell, kColumnWidth);
  out += "  ";
  AppendQuotedText(out, text);
}

void AppendRole(std::string& out, const EntryRowRole& entryRole) {
  const piclib::RowRole& role = entryRole.role;
  out += "entry ";
  AppendNumber(out, entryRole.entryNumber);
  out += " block ";
  AppendNumber(out, role.block);
  out += ' ';
  switch (role.kind) {
    case piclib::RowRoleKind::kBlockHeader:
      out += "header";
      break;
    case piclib::RowRoleKind::kElement:
      out += "element row";
      break;
    case piclib::RowRoleKind::kVgRow:
      out += "v/g row";
      break;
    case piclib::RowRoleKind::kReserved:
      out += "reserved row";
      break;
    case piclib::RowRoleKind::kCopy:
      out += "copy ";
      AppendNumber(out, role.copy);
      out += " of row ";
      AppendNumber(out, role.source);
      if (role.slot >= 0) {
        out += ", text of slot ";
        AppendNumber(out, role.slot);
      }
      break;
    case piclib::RowRoleKind::kSpare:
      out += "spare row";
      break;
  }
  if (!role.written) out += " (not written)";
}

// The meaning of a block header row's cells: size, link, repeat count, end-of-chain mark and
// block number, each only where the load wrote it.
void AppendHeaderCells(std::string& out, const piclib::RowRole& role,
                       const piclib::ElementRow& columns) {
  out += " size ";
  AppendNumber(out, columns[0]);
  out += ", ";
  if (role.linkWritten) {
    out += "link ";
    AppendNumber(out, columns[1]);
  } else {
    out += "no link";
  }
  out += ", repeat count ";
  AppendNumber(out, columns[2]);
  out += role.endMarkWritten ? ", end of chain" : ", no end mark";
  if (role.blockNumberWritten) {
    out += ", block number ";
    AppendNumber(out, columns[4]);
  } else {
    out += ", no block number";
  }
}

}  // namespace

void RenderDrawingText(const DrawingDump& dump, std::string& out) {
  out.reserve(out.size() + 512 + dump.rows.size() * 96);
  AppendLabel(out, "file");
  out += dump.fileName;
  out += '\n';
  AppendField(out, "element count", dump.elementCount);
  AppendField(out, "y-scale code", dump.yScaleCode);
  AppendField(out, "header word 2", dump.headerWord2);
  AppendField(out, "header word 3", dump.headerWord3);
  AppendLabel(out, "sheet letter");
  AppendQuotedText(out, dump.sheetLetter);
  out += '\n';
  AppendVersionChar(out, dump.versionChar);
  AppendField(out, "format version", dump.formatVersion);
  out += '\n';
  AppendRowHeading(out, "");
  for (const DrawingRow& row : dump.rows) {
    AppendRow(out, row.row, row.columns, row.text);
    out += '\n';
  }
}

void RenderRecordsText(const RecordWalk& walk, std::string& out) {
  out.reserve(out.size() + 512 + walk.records.size() * 200);
  AppendLabel(out, "file");
  out += walk.fileName;
  out += '\n';
  AppendField(out, "element count", walk.header.ElementCount);
  AppendVersionChar(out, walk.header.VersionChar);
  AppendField(out, "format version", walk.formatVersion);
  for (const WalkedRecord& record : walk.records) {
    out += "\nrecord ";
    AppendNumber(out, record.number);
    out += ": ";
    out += RecordRoleName(record.role);
    if (record.role == RecordRole::kElement) {
      out += ' ';
      AppendNumber(out, record.element);
      out += ", kind ";
      AppendNumber(out, record.kind);
    } else if (record.role == RecordRole::kContinuation) {
      out += ' ';
      AppendNumber(out, record.continuation);
      out += " of element ";
      AppendNumber(out, record.element);
    }
    if (!record.whole) out += " (past the end of the file: the missing bytes read as 0)";
    out += "\n  words";
    for (int w = 0; w < 8; ++w) {
      out += ' ';
      AppendNumber(out, piclib::RecordWord(record.record, w));
    }
    out += "\n  tail  ";
    AppendQuotedText(out, piclib::TailText(record.record));
    out += "\n  full  ";
    AppendQuotedText(out, piclib::FullText(record.record));
    out += "\n  hex   ";
    AppendHexBytes(out, piclib::FullText(record.record));
    out += '\n';
    if (record.blank) {
      out += "  a continuation record of sixteen blanks: the loader stops here with error 5\n";
    }
  }
  if (walk.recordsPastEnd > 0) {
    out += "\nthe loader reads ";
    AppendNumber(out, walk.recordsPastEnd);
    out += " more record(s) past the end of the file, as 16 zero bytes each\n";
  }
  if (walk.recordsNotRead > 0) {
    out += "\nthe file holds ";
    AppendNumber(out, walk.recordsNotRead);
    out += " more record(s) that the loader does not read\n";
  }
}

void RenderEntriesText(const EntryLayout& layout, std::string& out) {
  out.reserve(out.size() + 512 + layout.entries.size() * 256 + layout.rows.size() * 140);
  AppendField(out, "load mode", layout.loadMode);
  AppendField(out, "row count", layout.firstRowCount);
  for (const LoadedEntry& entry : layout.entries) {
    out += "\nentry ";
    AppendNumber(out, entry.entryNumber);
    out += ": ";
    out += entry.fileName;
    out += "\n  row count ";
    AppendNumber(out, entry.rowCountBefore);
    out += " -> ";
    AppendNumber(out, entry.rowCountAfter);
    if (entry.refused) {
      out += " (refused: Library Array Full)\n";
      continue;
    }
    out += "\n  entry row";
    for (std::int16_t cell : entry.entryRow) {
      out += ' ';
      AppendNumber(out, cell);
    }
    out += " (element count ";
    AppendNumber(out, entry.entryRow[0]);
    out += ", first block header ";
    AppendNumber(out, entry.entryRow[1]);
    out += ", next-block markers ";
    AppendNumber(out, entry.entryRow[2]);
    out += ", no-kind-100 flag ";
    AppendNumber(out, entry.entryRow[7]);
    out += ")\n";
    if (entry.chain) {
      const ChainLookup& chain = *entry.chain;
      out += "  FindChain block ";
      AppendNumber(out, chain.blockNumber);
      if (chain.found) {
        out += ": found, repeat count ";
        AppendNumber(out, chain.repeatCount);
        out += ", block size ";
        AppendNumber(out, chain.blockSize);
        out += ", row ";
      } else {
        out += ": not found, row reached ";
      }
      AppendNumber(out, chain.row);
      out += ", last block number ";
      AppendNumber(out, chain.lastBlockNumber);
      out += '\n';
    }
  }
  out += '\n';
  AppendRowHeading(out, "  role");
  for (const LayoutRow& row : layout.rows) {
    AppendRow(out, row.row, row.columns, row.text);
    if (row.roles.empty()) out += "  changed, without a recorded role";
    for (std::size_t i = 0; i < row.roles.size(); ++i) {
      out += i == 0 ? "  " : "; ";
      AppendRole(out, row.roles[i]);
      if (row.roles[i].role.kind == piclib::RowRoleKind::kBlockHeader) {
        out += ':';
        AppendHeaderCells(out, row.roles[i].role, row.columns);
      }
    }
    out += '\n';
  }
}

}  // namespace picdump
