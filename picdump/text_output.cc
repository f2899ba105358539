// picdump's text output: the header fields, the rows in aligned columns and the records with
// their roles, words, texts and bytes.
#include "picdump/text_output.h"

#include <string_view>

#include "picdump/record_roles.h"
#include "toolkit/escape.h"
#include "toolkit/read_problem.h"

namespace picdump {
namespace {

// A 16-bit value takes at most six characters ("-32768"); one blank more separates columns.
constexpr int kColumnWidth = 7;
// As wide as the heading "   row", so row numbers end under its last letter: row 1 comes out as
// five blanks and "1".
constexpr int kRowWidth = 6;
// The longest label used here, "records missing", has 15 characters and so still gets one blank
// before its value.
constexpr std::size_t kLabelWidth = 16;

// Pads LABEL to kLabelWidth, so "file" gets 12 blanks. A label of 16 characters or more gets a
// single blank; the size is compared first because the subtraction is unsigned and would wrap to a
// huge count.
void AppendLabel(std::string& out, std::string_view label) {
  out += label;
  out.append(label.size() < kLabelWidth ? kLabelWidth - label.size() : 1, ' ');
}

void AppendField(std::string& out, std::string_view label, long long value) {
  AppendLabel(out, label);
  toolkit::AppendNumber(out, value);
  out += '\n';
}

// The version character as a quoted text and its byte: "2" (0x32).
void AppendVersionChar(std::string& out, unsigned char versionChar) {
  AppendLabel(out, "version char");
  // The views below carry a length of 1, so a zero byte counts as a character and is shown as
  // "\x00" (0x00) instead of ending the text.
  const char byte = static_cast<char>(versionChar);
  toolkit::AppendQuotedText(out, std::string_view(&byte, 1));
  out += " (0x";
  toolkit::AppendHexBytes(out, std::string_view(&byte, 1));
  out += ")\n";
}

// The heading of a table of rows: row, c0 to c8, text, then TRAILER.
void AppendRowHeading(std::string& out, std::string_view trailer) {
  out += "   row";
  for (int column = 0; column < piclib::kTableColumns; ++column) {
    // Five blanks, the letter and one digit make the seven characters of kColumnWidth, which puts
    // each heading over the end of its numbers. The single digit holds for at most ten columns.
    out.append(static_cast<std::size_t>(kColumnWidth - 2), ' ');
    out += 'c';
    out += static_cast<char>('0' + column);
  }
  out += "  text";
  out += trailer;
  out += '\n';
}

// Leaves the line open: the drawing view ends it at once, while the entries view first adds the
// roles. The text comes after the numbers because its length varies and would push any column
// behind it out of line.
void AppendRow(std::string& out, std::int16_t row, const piclib::ElementRow& columns,
               std::string_view text) {
  toolkit::AppendNumber(out, row, kRowWidth);
  for (std::int16_t cell : columns) toolkit::AppendNumber(out, cell, kColumnWidth);
  out += "  ";
  toolkit::AppendQuotedText(out, text);
}

// Writes one role as a phrase such as "entry 1 block 0 element row", without separators around it,
// since a row can have several roles and the caller joins them.
void AppendRole(std::string& out, const EntryRowRole& entryRole) {
  const piclib::LayoutRole& role = entryRole.role;
  out += "entry ";
  toolkit::AppendNumber(out, entryRole.entryNumber);
  out += " block ";
  toolkit::AppendNumber(out, role.block);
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
      toolkit::AppendNumber(out, role.copy);
      out += " of row ";
      toolkit::AppendNumber(out, role.source);
      // A negative slot means that the copy has no slot text to name. Slot 0 is a real slot and is
      // shown.
      if (role.slot >= 0) {
        out += ", text of slot ";
        toolkit::AppendNumber(out, role.slot);
      }
      break;
    case piclib::RowRoleKind::kSpare:
      out += "spare row";
      break;
  }
  // Applies to any kind of role: the row was assigned to the block, but the load put nothing
  // there.
  if (!role.written) out += " (not written)";
}

// What the load wrote into a block header row: size, link, repeat count, end-of-chain mark and
// block number, each only where it wrote it. A later block or copy may have written the row
// again; the table then holds other values, these stay the block's.
void AppendHeaderCells(std::string& out, const piclib::BlockHeaderValues& header) {
  // Begins with a blank because the caller has just put a colon after the role's phrase.
  out += " size ";
  toolkit::AppendNumber(out, header.blockSize);
  out += ", ";
  // Link and block number are optional values tested for presence, not for being nonzero, so a
  // written 0 shows as "block number 0" and differs from "no block number".
  if (header.link) {
    out += "link ";
    toolkit::AppendNumber(out, *header.link);
  } else {
    out += "no link";
  }
  out += ", repeat count ";
  toolkit::AppendNumber(out, header.repeatCount);
  out += header.endOfChainMark ? ", end of chain" : ", no end mark";
  if (header.blockNumber) {
    out += ", block number ";
    toolkit::AppendNumber(out, *header.blockNumber);
  } else {
    out += ", no block number";
  }
}

// What the chain search found for block BLOCKNUMBER.
void AppendChain(std::string& out, std::int16_t blockNumber, const piclib::ChainSearch& chain) {
  out += "  FindChain block ";
  toolkit::AppendNumber(out, blockNumber);
  // Each case ends its text just before a row number, which the lines after the switch add for all
  // three results. Repeat count and block size are shown only for a found block.
  switch (chain.result) {
    case piclib::ChainResult::kFound:
      out += ": found, repeat count ";
      toolkit::AppendNumber(out, chain.repeatCount);
      out += ", block size ";
      toolkit::AppendNumber(out, chain.blockSize);
      out += ", row ";
      break;
    case piclib::ChainResult::kNotFound:
      out += ": not found, row reached ";
      break;
    case piclib::ChainResult::kLeftTable:
      out += ": not found, the search leaves the table at row ";
      break;
  }
  toolkit::AppendNumber(out, chain.row);
  out += ", last block number ";
  toolkit::AppendNumber(out, chain.lastBlockNumber);
  out += '\n';
}

}  // namespace

namespace {

// Writes the header fields, a blank line, the column heading and one line for each row. FILELINE
// is the only difference between the two public drawing views.
void RenderDrawing(const piclib::Drawing& drawing, bool fileLine, toolkit::Output& out) {
  const piclib::DrawingHeader& header = drawing.header;
  // The header and heading gather in this text and go out together with the first row. A drawing
  // without rows never reaches Pass(), so its text waits until the caller finishes the output.
  std::string& text = out.Text();
  if (fileLine) {
    AppendLabel(text, "file");
    text += toolkit::ShownName(drawing.file);
    text += '\n';
  }
  AppendField(text, "element count", header.elementCount);
  AppendField(text, "y-scale code", header.yScaleCode);
  AppendField(text, "header word 2", header.headerWord2);
  AppendField(text, "header word 3", header.headerWord3);
  AppendLabel(text, "sheet letter");
  toolkit::AppendQuotedText(text, header.sheetLetter);
  text += '\n';
  AppendVersionChar(text, header.versionChar);
  AppendField(text, "format version", header.formatVersion);
  // An empty text means that no records are missing, and then the line is left out altogether.
  if (const std::string lacks = toolkit::ShortFileProblem(drawing); !lacks.empty()) {
    // Only for a file that lacks records, so that the view of a whole file stays as it was.
    AppendLabel(text, "records missing");
    toolkit::AppendNumber(text, drawing.recordsNotInFile);
    text += " (" + lacks + ")\n";
  }
  text += '\n';
  AppendRowHeading(text, "");
  for (std::size_t i = 0; i < drawing.rows.size(); ++i) {
    // Rows are numbered from 1, so rows[0] is shown as row 1.
    AppendRow(out.Text(), static_cast<std::int16_t>(i + 1), drawing.rows[i].columns,
              drawing.rows[i].text);
    out.Text() += '\n';
    out.Pass();
  }
}

}  // namespace

void RenderDrawingText(const piclib::Drawing& drawing, toolkit::Output& out) {
  RenderDrawing(drawing, true, out);
}

void RenderDrawingTextConv(const piclib::Drawing& drawing, toolkit::Output& out) {
  RenderDrawing(drawing, false, out);
}

void AppendRecordsHeadText(const std::string& file, const piclib::PicHeader& header,
                           std::string& out) {
  // Stays 0, and is shown as 0, if FormatVersion does not set it.
  std::int16_t formatVersion = 0;
  piclib::FormatVersion(header, formatVersion);
  AppendLabel(out, "file");
  out += toolkit::ShownName(file);
  out += '\n';
  AppendField(out, "element count", header.ElementCount);
  AppendVersionChar(out, header.VersionChar);
  AppendField(out, "format version", formatVersion);
}

// Shows the same sixteen bytes in four ways: as eight words, the last eight bytes as text, all of
// them as text, and all in hex. The leading line break puts a blank line before each record.
void AppendRecordText(const piclib::WalkedRecord& record, std::string& out) {
  out += "\nrecord ";
  toolkit::AppendNumber(out, record.number);
  out += ": ";
  out += RecordRoleName(record.role);
  // The role decides which numbers have a meaning: an element has its number and kind, a
  // continuation its own number and that of its element. For other roles the name stands alone.
  if (record.role == piclib::RecordRole::kElement) {
    out += ' ';
    toolkit::AppendNumber(out, record.element);
    out += ", kind ";
    toolkit::AppendNumber(out, record.kind);
  } else if (record.role == piclib::RecordRole::kContinuation) {
    out += ' ';
    toolkit::AppendNumber(out, record.continuation);
    out += " of element ";
    toolkit::AppendNumber(out, record.element);
  }
  if (!record.whole) out += " (past the end of the file: the missing bytes read as 0)";
  out += "\n  words";
  for (int w = 0; w < 8; ++w) {
    // Words are two bytes each, low byte first: the bytes 41 42 are shown as 16961, which is
    // 0x4241.
    out += ' ';
    toolkit::AppendNumber(out, piclib::RecordWord(record.record, w));
  }
  out += "\n  tail  ";
  toolkit::AppendQuotedText(out, piclib::TailText(record.record));
  out += "\n  full  ";
  toolkit::AppendQuotedText(out, piclib::FullText(record.record));
  out += "\n  hex   ";
  toolkit::AppendHexBytes(out, piclib::FullText(record.record));
  out += '\n';
  if (record.blank) {
    out += "  a continuation record of sixteen blanks: the loader stops here with error 5\n";
  }
}

// Adds up to three independent notes, and nothing when the walk ended normally with both counts 0.
// A stop at a blank continuation gets no note here because AppendRecordText has already put it
// under that record.
void AppendRecordsEndText(const piclib::RecordWalk& walk, std::string& out) {
  if (walk.end == piclib::WalkEnd::kTextTooLong) {
    out += "\nthe text passes 32767 bytes at record ";
    toolkit::AppendNumber(out, walk.endRecord);
    out += ": the loader stops here with error 14\n";
  }
  if (walk.recordsPastEnd > 0) {
    out += "\nthe loader reads ";
    toolkit::AppendNumber(out, walk.recordsPastEnd);
    out += " more record(s) past the end of the file, as 16 zero bytes each\n";
  }
  if (walk.recordsNotRead > 0) {
    out += "\nthe file holds ";
    toolkit::AppendNumber(out, walk.recordsNotRead);
    out += " more record(s) that the loader does not read\n";
  }
}

// Writes the load's own values, then a paragraph for each entry, then the table rows with their
// roles. Text is passed on after each entry and each row.
void RenderEntriesText(const EntryLayout& layout, toolkit::Output& out) {
  std::string& head = out.Text();
  AppendField(head, "load mode", layout.loadMode);
  AppendField(head, "row count", layout.firstRowCount);
  for (const LoadedEntry& entry : layout.entries) {
    std::string& text = out.Text();
    text += "\nentry ";
    toolkit::AppendNumber(text, entry.entryNumber);
    text += ": ";
    text += toolkit::ShownName(entry.fileName);
    text += "\n  row count ";
    toolkit::AppendNumber(text, entry.rowCountBefore);
    text += " -> ";
    toolkit::AppendNumber(text, entry.rowCountAfter);
    // A refused entry has no entry row or chain search to show, so its paragraph ends here. It
    // needs its own Pass() because the continue skips the one at the end of the loop.
    if (entry.refused) {
      text += " (refused: Library Array Full)\n";
      out.Pass();
      continue;
    }
    text += "\n  entry row";
    for (std::int16_t cell : entry.entryRow) {
      text += ' ';
      toolkit::AppendNumber(text, cell);
    }
    // Names four of the cells just listed: from 3 11 0 0 0 0 0 1 it takes element count 3, first
    // block header 11, markers 0 and flag 1.
    text += " (element count ";
    toolkit::AppendNumber(text, entry.entryRow[piclib::kEntryCountColumn]);
    text += ", first block header ";
    toolkit::AppendNumber(text, entry.entryRow[piclib::kEntryFirstHeaderColumn]);
    text += ", next-block markers ";
    toolkit::AppendNumber(text, entry.entryRow[piclib::kEntryMarkersColumn]);
    text += ", no-kind-100 flag ";
    toolkit::AppendNumber(text, entry.entryRow[piclib::kEntryNoKind100Column]);
    text += ")\n";
    // The chain search is optional. The block searched for belongs to the layout and is the same
    // for each entry.
    if (entry.chain) AppendChain(text, layout.blockNumber, *entry.chain);
    out.Pass();
  }
  out.Text() += '\n';
  AppendRowHeading(out.Text(), "  role");
  for (const LayoutRow& row : layout.rows) {
    std::string& text = out.Text();
    // The row brings its own table number, so the listing may have gaps, unlike that of a drawing,
    // where the position gives the number.
    AppendRow(text, row.row, row.columns, row.text);
    if (row.roles.empty()) text += "  changed, without a recorded role";
    for (std::size_t i = 0; i < row.roles.size(); ++i) {
      // Two blanks set the first role off like a column; further roles of the same row follow
      // after "; " in the order they were recorded.
      text += i == 0 ? "  " : "; ";
      AppendRole(text, row.roles[i]);
      if (row.roles[i].role.kind == piclib::RowRoleKind::kBlockHeader) {
        text += ':';
        // Takes the values from the role, not from the cells of this row, which may have been
        // overwritten since.
        AppendHeaderCells(text, row.roles[i].role.header);
      }
    }
    text += '\n';
    out.Pass();
  }
}

}  // namespace picdump
