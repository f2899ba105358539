// Tests of picdump's text output: the exact lines of every mode, from values made by hand.
#include "picdump/text_output.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "picdump/test_output.h"

namespace picdump {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Copies at most as many bytes as a record holds; a shorter text would leave the rest as PicRecord
// starts out. The callers below each give sixteen bytes, with the sv suffix so that zero bytes
// count.
piclib::PicRecord Record(std::string_view bytes) {
  piclib::PicRecord record;
  for (std::size_t i = 0; i < bytes.size() && i < record.bytes.size(); ++i)
    record.bytes[i] = static_cast<unsigned char>(bytes[i]);
  return record;
}

using picdump_test::Rendered;

// The records text of a walk of FILE with HEADER whose visits gave RECORDS.
std::string RecordsText(const std::string& file, const piclib::PicHeader& header,
                        const std::vector<piclib::WalkedRecord>& records,
                        const piclib::RecordWalk& walk) {
  // Calls the three parts in the order of a walk: head, records, end. The renderer does not
  // compare them, so a test may combine values that no real file would give.
  std::string out;
  AppendRecordsHeadText(file, header, out);
  for (const piclib::WalkedRecord& record : records) AppendRecordText(record, out);
  AppendRecordsEndText(walk, out);
  return out;
}

// Compares the whole output, so a change of any label, width or blank line shows up here.
TEST(RenderDrawingTextTest, ShowsTheHeaderAndEveryRow) {
  piclib::Drawing drawing;
  drawing.file = "dir/Old.PIC";
  drawing.header.elementCount = 2;
  drawing.header.yScaleCode = 1;
  drawing.header.headerWord2 = -7;
  drawing.header.headerWord3 = 300;
  drawing.header.sheetLetter = "C";
  drawing.header.versionChar = '1';
  drawing.header.formatVersion = 1;
  // The s suffix keeps the zero byte and the blank after it, which a plain literal would lose.
  // Only the blank at the end is escaped, as \x20; the one after AB stays a blank.
  drawing.rows.push_back({{10, -5, 4, 0, 0, 0, 0, 0, 0}, "AB \0 "s});
  // The two ends of the 16-bit range: -32768 fills six of the seven characters and still leaves
  // one blank before it. 0x0105 must come out in decimal, as 261.
  drawing.rows.push_back({{-32768, 32767, 0x0105, 1, 2, 3, 4, 5, 0}, ""});
  EXPECT_EQ(Rendered(RenderDrawingText, drawing),
            "file            dir/Old.PIC\n"
            "element count   2\n"
            "y-scale code    1\n"
            "header word 2   -7\n"
            "header word 3   300\n"
            "sheet letter    \"C\"\n"
            "version char    \"1\" (0x31)\n"
            "format version  1\n"
            "\n"
            "   row     c0     c1     c2     c3     c4     c5     c6     c7     c8  text\n"
            "     1     10     -5      4      0      0      0      0      0      0  "
            "\"AB \\x00\\x20\"\n"
            "     2 -32768  32767    261      1      2      3      4      5      0  \"\"\n");
}

// Byte 0x9B is a control character that can start a terminal sequence, so the name must appear
// quoted with the byte escaped. A plain name such as dir/Old.PIC is shown without quotes.
TEST(RenderDrawingTextTest, AFileNameCannotActOnTheTerminal) {
  piclib::Drawing drawing;
  // The literal is split because a hex escape takes every hex digit that follows: joined, the 3
  // and the 1 would belong to \x9B.
  drawing.file =
      "\x9B"
      "31m.pic";
  EXPECT_TRUE(
      Rendered(RenderDrawingText, drawing).starts_with("file            \"\\x9B31m.pic\"\n"));
}

// A zero version character must appear both as an escaped text and as a hex byte.
TEST(RenderDrawingTextTest, ShowsAVersionCharThatIsNoDigit) {
  piclib::Drawing drawing;
  drawing.file = "E.pic";
  drawing.header.versionChar = 0;
  const std::string out = Rendered(RenderDrawingText, drawing);
  EXPECT_NE(out.find("version char    \"\\x00\" (0x00)\n"), std::string::npos) << out;
  // With no rows the output ends at the heading, which reaches the sink only through Finish().
  EXPECT_TRUE(out.ends_with("  text\n")) << out;
}

// Covers the header, an element, its continuation and a record past the end of the file, each with
// all four views of its bytes.
TEST(RenderRecordsTextTest, ShowsRolesWordsTextsAndBytes) {
  piclib::PicHeader fileHeader;
  // The head repeats this count as given; that only two elements follow makes no difference to the
  // renderer.
  fileHeader.ElementCount = 3;
  fileHeader.VersionChar = '2';
  piclib::RecordWalk walk;
  piclib::WalkedRecord header;
  header.number = 1;
  // Split so that the zero byte and the digit 2 stay apart: written together, \02 would be one
  // octal escape. The bytes 41 00 32 00 give the words 65 and 50.
  header.record = Record(
      "\x03\0\0\0\0\0\0\0A\0"
      "2\0\0\0\0\0"sv);
  piclib::WalkedRecord text;
  text.number = 2;
  text.role = piclib::RecordRole::kElement;
  text.element = 1;
  text.kind = 4;
  // Four words and then eight bytes of text. The text is shown as words too: AB is 0x4241 or
  // 16961, a tilde and a blank are 0x207E or 8318, and two blanks are 0x2020 or 8224.
  text.record = Record("\x01\0\x02\0\x04\0\0\0AB~     "sv);
  piclib::WalkedRecord piece;
  piece.number = 3;
  piece.role = piclib::RecordRole::kContinuation;
  piece.element = 1;
  piece.continuation = 1;
  // In a continuation the text begins at the first byte, so CD lands in the first word, 0x4443 or
  // 17475, and the tail holds only blanks.
  piece.record = Record("CD              "sv);
  piclib::WalkedRecord shortOne;
  shortOne.number = 4;
  shortOne.role = piclib::RecordRole::kElement;
  shortOne.element = 2;
  shortOne.kind = 0;
  // Adds the remark in parentheses to the record's heading. Its bytes are left as they start out,
  // and the expected text shows them as sixteen zeros.
  shortOne.whole = false;
  // The closing note comes from this count alone, not from the records that are marked as not
  // whole.
  walk.recordsPastEnd = 1;
  EXPECT_EQ(RecordsText("T.pic", fileHeader, {header, text, piece, shortOne}, walk),
            "file            T.pic\n"
            "element count   3\n"
            "version char    \"2\" (0x32)\n"
            "format version  2\n"
            "\n"
            "record 1: header\n"
            "  words 3 0 0 0 65 50 0 0\n"
            "  tail  \"A\\x002\\x00\\x00\\x00\\x00\\x00\"\n"
            "  full  \"\\x03\\x00\\x00\\x00\\x00\\x00\\x00\\x00A\\x002\\x00\\x00\\x00\\x00\\x00\"\n"
            "  hex   03 00 00 00 00 00 00 00 41 00 32 00 00 00 00 00\n"
            "\n"
            "record 2: element 1, kind 4\n"
            "  words 1 2 4 0 16961 8318 8224 8224\n"
            "  tail  \"AB~\\x20\\x20\\x20\\x20\\x20\"\n"
            "  full  \"\\x01\\x00\\x02\\x00\\x04\\x00\\x00\\x00AB~\\x20\\x20\\x20\\x20\\x20\"\n"
            "  hex   01 00 02 00 04 00 00 00 41 42 7E 20 20 20 20 20\n"
            "\n"
            "record 3: continuation 1 of element 1\n"
            "  words 17475 8224 8224 8224 8224 8224 8224 8224\n"
            "  tail  \"\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\"\n"
            "  full  \"CD\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\"\n"
            "  hex   43 44 20 20 20 20 20 20 20 20 20 20 20 20 20 20\n"
            "\n"
            "record 4: element 2, kind 0 (past the end of the file: the missing bytes read as "
            "0)\n"
            "  words 0 0 0 0 0 0 0 0\n"
            "  tail  \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\"\n"
            "  full  \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
            "\\x00\"\n"
            "  hex   00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
            "\n"
            "the loader reads 1 more record(s) past the end of the file, as 16 zero bytes each\n");
}

// Three separate walks, one for each remaining note: a blank continuation, records left unread and
// a text that grows too long.
TEST(RenderRecordsTextTest, NotesWhereTheLoaderStopsAndRecordsLeftUnread) {
  piclib::RecordWalk walk;
  piclib::WalkedRecord blank;
  blank.number = 3;
  blank.role = piclib::RecordRole::kContinuation;
  blank.element = 1;
  blank.continuation = 1;
  // The note depends on this flag; the renderer does not look for blanks in the bytes itself.
  blank.blank = true;
  blank.record = Record("                "sv);
  // This ending adds no closing line, and endRecord is not shown for it. The test therefore looks
  // for the note under the record.
  walk.end = piclib::WalkEnd::kBlankContinuation;
  walk.endRecord = 3;
  std::string out = RecordsText("B.pic", {}, {blank}, walk);
  EXPECT_NE(out.find("record 3: continuation 1 of element 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  a continuation record of sixteen blanks: the loader stops here with "
                     "error 5\n"),
            std::string::npos)
      << out;

  // Reset so that the ending and record number of the case before do not carry over.
  walk = {};
  walk.recordsNotRead = 12;
  out = RecordsText("B.pic", {}, {}, walk);
  EXPECT_TRUE(out.ends_with("\nthe file holds 12 more record(s) that the loader does not read\n"))
      << out;

  walk = {};
  // Only this ending shows endRecord, as the record at which the text passes the limit.
  walk.end = piclib::WalkEnd::kTextTooLong;
  walk.endRecord = 2190;
  out = RecordsText("B.pic", {}, {}, walk);
  EXPECT_TRUE(out.ends_with(
      "\nthe text passes 32767 bytes at record 2190: the loader stops here with error 14\n"))
      << out;
}

// One layout with each kind of role, an entry that was loaded and one that was refused, compared
// as a whole.
TEST(RenderEntriesTextTest, MarksEveryRowWithItsRole) {
  EntryLayout layout;
  layout.loadMode = 1;
  layout.firstRowCount = 10;
  LoadedEntry first;
  first.entryNumber = 1;
  first.name = "LAMP";
  first.fileName = "LAMP.pic";
  first.rowCountBefore = 10;
  first.rowCountAfter = 16;
  // The cells named in the output are the first (element count 3), the second (first block header
  // 11) and the last (no-kind-100 flag 1).
  first.entryRow = {3, 11, 0, 0, 0, 0, 0, 1};
  // In order: result, repeat count 2, block size 4, row 12 and last block number 0. The block
  // searched for is the layout's, left at its default and shown as block 0.
  first.chain = piclib::ChainSearch{piclib::ChainResult::kFound, 2, 4, 12, 0};
  LoadedEntry second;
  second.entryNumber = 2;
  second.name = "BIG";
  second.fileName = "BIG.pic";
  second.rowCountBefore = 16;
  second.rowCountAfter = 16;
  // Because of this flag the paragraph ends after the row counts, with neither entry row nor chain
  // line.
  second.refused = true;
  layout.entries = {first, second};

  piclib::LayoutRole header;
  header.row = 11;
  header.kind = piclib::RowRoleKind::kBlockHeader;
  // In order: block size, repeat count, link, end-of-chain mark and block number. The missing link
  // gives "no link", the mark counts by its presence and its 1234 appears only in column c3, and
  // block number 0 is shown because it is present.
  header.header = {4, 2, std::nullopt, 1234, 0};
  // Sets no kind, block or written flag: the defaults give a written element row of block 0.
  piclib::LayoutRole element;
  element.row = 12;
  piclib::LayoutRole reserved;
  reserved.row = 13;
  reserved.kind = piclib::RowRoleKind::kReserved;
  piclib::LayoutRole copy;
  copy.row = 14;
  copy.kind = piclib::RowRoleKind::kCopy;
  copy.copy = 2;
  copy.source = 12;
  // The lowest real slot, which must still be named in the output.
  copy.slot = 0;
  piclib::LayoutRole spare;
  spare.row = 16;
  spare.kind = piclib::RowRoleKind::kSpare;
  // Adds "(not written)" after the role; the row itself is shown with zeros and an empty text.
  spare.written = false;
  piclib::LayoutRole vg;
  vg.row = 15;
  vg.kind = piclib::RowRoleKind::kVgRow;
  vg.block = 1;
  // Each entry holds the row number, cells, text and roles, each role with its entry number. Row
  // 15 belongs to two entries and reuses the element role made for row 12, as the number shown is
  // the layout row's. Row 20 follows 16 directly and has no role.
  layout.rows = {
      {11, {4, 0, 2, 1234, 0, 0, 0, 0, 0}, "", {{1, header}}},
      {12, {5, 6, 4, 0, 0, 0, 0, 0, 0}, "p?x", {{1, element}}},
      {13, {0, 0, 4, 0, 0, 0, 0, 0, 0}, "g       ", {{1, reserved}}},
      {14, {5, 6, 4, 0, 0, 0, 0, 0, 0}, "AA", {{1, copy}}},
      {15, {0, 0, 4, 0, 0, 0, 0, 0, 0}, "vA", {{1, vg}, {2, element}}},
      {16, {}, "", {{1, spare}}},
      {20, {1, 0, 0, 0, 0, 0, 0, 0, 0}, "", {}},
  };
  EXPECT_EQ(Rendered(RenderEntriesText, layout),
            "load mode       1\n"
            "row count       10\n"
            "\n"
            "entry 1: LAMP.pic\n"
            "  row count 10 -> 16\n"
            "  entry row 3 11 0 0 0 0 0 1 (element count 3, first block header 11, next-block "
            "markers 0, no-kind-100 flag 1)\n"
            "  FindChain block 0: found, repeat count 2, block size 4, row 12, last block "
            "number 0\n"
            "\n"
            "entry 2: BIG.pic\n"
            "  row count 16 -> 16 (refused: Library Array Full)\n"
            "\n"
            "   row     c0     c1     c2     c3     c4     c5     c6     c7     c8  text  role\n"
            "    11      4      0      2   1234      0      0      0      0      0  \"\"  "
            "entry 1 block 0 header: size 4, no link, repeat count 2, end of chain, block "
            "number 0\n"
            "    12      5      6      4      0      0      0      0      0      0  \"p?x\"  "
            "entry 1 block 0 element row\n"
            "    13      0      0      4      0      0      0      0      0      0  "
            "\"g\\x20\\x20\\x20\\x20\\x20\\x20\\x20\"  entry 1 block 0 reserved row\n"
            "    14      5      6      4      0      0      0      0      0      0  \"AA\"  "
            "entry 1 block 0 copy 2 of row 12, text of slot 0\n"
            "    15      0      0      4      0      0      0      0      0      0  \"vA\"  "
            "entry 1 block 1 v/g row; entry 2 block 0 element row\n"
            "    16      0      0      0      0      0      0      0      0      0  \"\"  "
            "entry 1 block 0 spare row (not written)\n"
            "    20      1      0      0      0      0      0      0      0      0  \"\"  "
            "changed, without a recorded role\n");
}

// One case for each result of the search, the found one with negative values. A size or repeat
// count may appear only in the found line.
TEST(RenderEntriesTextTest, ShowsWhatTheChainSearchFound) {
  const struct {
    piclib::ChainSearch chain;
    std::string line;
  } cases[] = {
      {{piclib::ChainResult::kNotFound, 0, 0, 40, 6},
       "  FindChain block 5: not found, row reached 40, last block number 6\n"},
      // Found is what the search says, whatever the repeat count.
      {{piclib::ChainResult::kFound, -1, -3, 12, 0},
       "  FindChain block 5: found, repeat count -1, block size -3, row 12, last block number "
       "0\n"},
      {{piclib::ChainResult::kLeftTable, 0, 0, -99, 1},
       "  FindChain block 5: not found, the search leaves the table at row -99, last block "
       "number 1\n"},
  };
  for (const auto& c : cases) {
    EntryLayout layout;
    // The number shown after "FindChain block" comes from here, not from the search result.
    layout.blockNumber = 5;
    LoadedEntry entry;
    entry.entryNumber = 1;
    entry.fileName = "E.pic";
    entry.chain = c.chain;
    layout.entries = {entry};
    const std::string out = Rendered(RenderEntriesText, layout);
    // Looks only for the chain line, since the row counts and the empty table around it are not
    // the subject.
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
  }
}

TEST(RenderEntriesTextTest, AHeaderRoleShowsWhatTheLoadWroteThere) {
  // A later block laid its element over the header row: the table holds the element's words.
  EntryLayout layout;
  piclib::LayoutRole header;
  header.row = 11;
  header.kind = piclib::RowRoleKind::kBlockHeader;
  // Size -3, repeat count -1, link 9, no end mark and block number 0. They differ from the cells
  // of row 11, where c0 is 7 and c1 is -100, so the output shows which source was used.
  header.header = {-3, -1, 9, std::nullopt, 0};
  piclib::LayoutRole element;
  element.row = 11;
  element.block = 1;
  // The order of the roles is kept: the header of block 0 comes first, then the element of block 1
  // that lies over it.
  layout.rows = {{11, {7, -100, 5, 0, 7, 0, 0, 0, 0}, "", {{1, header}, {1, element}}}};
  const std::string out = Rendered(RenderEntriesText, layout);
  EXPECT_TRUE(out.ends_with(
      "    11      7   -100      5      0      7      0      0      0      0  \"\"  entry 1 "
      "block 0 header: size -3, link 9, repeat count -1, no end mark, block number 0; entry 1 "
      "block 1 element row\n"))
      << out;
}

}  // namespace
}  // namespace picdump
