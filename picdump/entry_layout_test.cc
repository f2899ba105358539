// Tests of the layout picdump --entry shows: entries laid into one table through the reader,
// every row listed with its roles.
#include "picdump/entry_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errtrap/trap.h"
#include "picdump/file_names.h"
#include "piclib/reader.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"
#include "testing/trap_reset.h"

namespace picdump {
namespace {

using fixture::PicWriter;

// The entries that the FILE arguments NAMES give.
std::vector<EntryFile> Files(const std::vector<std::string>& names) {
  // Files must be called after the pictures are written: FindPictureFile gives the name as it
  // stands on disk, so "lamp" leads to "LAMP.pic" while the entry's name stays "lamp".
  std::vector<EntryFile> files;
  for (const std::string& name : names)
    files.push_back({DrawingName(name), piclib::FindPictureFile(name)});
  return files;
}

std::string Describe(const EntryRowRole& entryRole) {
  const piclib::LayoutRole& role = entryRole.role;
  std::string text =
      "e" + std::to_string(entryRole.entryNumber) + " b" + std::to_string(role.block) + " ";
  switch (role.kind) {
    case piclib::RowRoleKind::kBlockHeader:
      text += "header";
      // The three optional cells are named only when the load set them, so a bare "header" means
      // that none was. Block number 0 still shows as "number", because presence is tested and not
      // the value.
      if (role.header.link) text += " link";
      if (role.header.endOfChainMark) text += " end";
      if (role.header.blockNumber) text += " number";
      break;
    case piclib::RowRoleKind::kElement:
      text += "element";
      break;
    case piclib::RowRoleKind::kVgRow:
      text += "vg";
      break;
    case piclib::RowRoleKind::kReserved:
      text += "reserved";
      break;
    case piclib::RowRoleKind::kCopy:
      text += "copy " + std::to_string(role.copy) + " of " + std::to_string(role.source);
      // A negative slot means that the copied row took no line from the substitution list. Slot 0
      // is a real slot, hence the test for >= 0.
      if (role.slot >= 0) text += " slot " + std::to_string(role.slot);
      break;
    case piclib::RowRoleKind::kSpare:
      text += "spare";
      break;
  }
  // Only the exception is marked: a role without this suffix was written by the load, while an
  // unwritten row was merely set aside.
  if (!role.written) text += " unwritten";
  return text;
}

// One line per listed row: "row: role; role".
std::vector<std::string> Describe(const EntryLayout& layout) {
  std::vector<std::string> lines;
  for (const LayoutRow& row : layout.rows) {
    std::string line = std::to_string(row.row) + ":";
    for (std::size_t i = 0; i < row.roles.size(); ++i)
      line += (i == 0 ? " " : "; ") + Describe(row.roles[i]);
    // A row can be listed for its changed contents alone. "none" makes such a row stand out in the
    // comparison instead of leaving a bare number.
    if (row.roles.empty()) line += " none";
    lines.push_back(line);
  }
  return lines;
}

class EntryLayoutTest : public testing::Test {
 protected:
  // Finds a row by its table row number, since the list skips untouched rows and its index is not
  // the row number. The result refers into LAYOUT, which must outlive it. A row that is not listed
  // throws, which fails the test.
  const LayoutRow& Row(const EntryLayout& layout, std::int16_t row) {
    for (const LayoutRow& listed : layout.rows) {
      if (listed.row == row) return listed;
    }
    throw std::runtime_error("row " + std::to_string(row) + " is not listed");
  }

  // The order of these two members matters: the directory must exist before the test changes into
  // it, and members are destroyed in reverse, so the change of directory ends before the directory
  // goes. Being inside it lets the tests use bare file names.
  fixture::TempDir dir_;
  fixture::ScopedChdir inside_{dir_.Path()};
};

TEST_F(EntryLayoutTest, ARepeatedBlockWithItsCopiesAndSubstitutedTexts) {
  // Five element records (the fifth the block-end text), the repeat line p=3 and a
  // substitution list of six lines: k = 6, two lines per copy.
  dir_.Write("LAMP.pic", PicWriter()
                             .Header(12)
                             .Element(1, 2, 1, 3, 4)
                             .Text(0, 0, 4, 0, "T1")
                             .Text(0, 0, 4, 0, "T2")
                             .Text(0, 0, 4, 0, "T3")
                             .Text(0, 0, 4, 0, "p?")
                             .Text(0, 0, 4, 0, "p=3")
                             .Text(0, 0, 4, 0, "AA")
                             .Text(0, 0, 4, 0, "BB")
                             .Text(0, 0, 4, 0, "CC")
                             .Text(0, 0, 4, 0, "DD")
                             .Text(0, 0, 4, 0, "EE")
                             .Text(0, 0, 4, 0, "g")
                             .Bytes());
  EntryLayout layout;
  // With 10 rows already taken, the block header lands on row 11 and the first element on row 12.
  const std::int16_t mode = 1, rowCount = 10, block = 0;
  LoadEntries(Files({"lamp"}), mode, rowCount, true, block, layout);

  ASSERT_EQ(layout.entries.size(), 1u);
  const LoadedEntry& entry = layout.entries[0];
  EXPECT_EQ(entry.entryNumber, 1);
  EXPECT_EQ(entry.name, "lamp");
  EXPECT_EQ(entry.fileName, "LAMP.pic");
  EXPECT_EQ(entry.rowCountBefore, 10);
  // The count ends on the spare row: header row 11, plus 21 block rows, plus 1, is 33.
  EXPECT_EQ(entry.rowCountAfter, 33);
  EXPECT_FALSE(entry.refused);
  EXPECT_EQ(entry.entryRow, (piclib::EntryRow{12, 11, 0, 0, 0, 0, 0, 1}));
  ASSERT_TRUE(entry.chain.has_value());
  EXPECT_EQ(entry.chain->result, piclib::ChainResult::kFound);
  EXPECT_EQ(entry.chain->repeatCount, 3);
  // One copy is five elements and two reserved rows, 7 rows in all, and p=3 makes 3 * 7 = 21. The
  // header and the spare row are not counted.
  EXPECT_EQ(entry.chain->blockSize, 21);
  EXPECT_EQ(entry.chain->row, 12);
  EXPECT_EQ(entry.chain->lastBlockNumber, 0);

  // A copied row lies 7 rows below the same row of the copy before it: row 13 is repeated at 20
  // and 27. Only the T1 and T2 rows take list lines, two per copy, so copy 2 uses slots 0 and 1
  // and copy 3 uses slots 2 and 3. T3 is repeated without a slot.
  EXPECT_EQ(Describe(layout), (std::vector<std::string>{
                                  "11: e1 b0 header end number",
                                  "12: e1 b0 element",
                                  "13: e1 b0 element",
                                  "14: e1 b0 element",
                                  "15: e1 b0 element",
                                  "16: e1 b0 element",
                                  "17: e1 b0 reserved",
                                  "18: e1 b0 reserved",
                                  "19: e1 b0 copy 2 of 12",
                                  "20: e1 b0 copy 2 of 13 slot 0",
                                  "21: e1 b0 copy 2 of 14 slot 1",
                                  "22: e1 b0 copy 2 of 15",
                                  "23: e1 b0 copy 2 of 16",
                                  "24: e1 b0 copy 2 of 17",
                                  "25: e1 b0 copy 2 of 18",
                                  "26: e1 b0 copy 3 of 12",
                                  "27: e1 b0 copy 3 of 13 slot 2",
                                  "28: e1 b0 copy 3 of 14 slot 3",
                                  "29: e1 b0 copy 3 of 15",
                                  "30: e1 b0 copy 3 of 16",
                                  "31: e1 b0 copy 3 of 17",
                                  "32: e1 b0 copy 3 of 18",
                                  "33: e1 b0 spare unwritten",
                              }));
  // The columns follow the role "header end number": size 21, no link, repeat count 3, the end
  // mark, then block number 0.
  EXPECT_EQ(Row(layout, 11).columns, (piclib::ElementRow{21, 0, 3, 1234, 0, 0, 0, 0, 0}));
  // Slots 0 to 3 use up AA to DD. The last two lines of the list are found in the reserved rows,
  // padded with blanks to eight characters.
  EXPECT_EQ(Row(layout, 17).text, "EE      ");
  EXPECT_EQ(Row(layout, 18).text, "g       ");
  EXPECT_EQ(Row(layout, 12).columns, Row(layout, 26).columns);
}

TEST_F(EntryLayoutTest, TwoEntriesInOneTableWithAChainAndAVgRun) {
  // Block 0: an element, the block end, a v/g run (vA, gB, ended by X), the marker; block 1:
  // the block end and a record that is passed over.
  dir_.Write("A.pic", PicWriter()
                          .Header(8)
                          .Element(1, 1, 1)
                          .Text(0, 0, 4, 0, "p?")
                          .Text(0, 0, 4, 0, "vA")
                          .Text(0, 0, 4, 0, "gB")
                          .Text(0, 0, 4, 0, "X")
                          .Text(0, 0, 4, 0, "%cont")
                          .Text(0, 0, 4, 0, "p?2")
                          .Text(0, 0, 4, 0, "Z")
                          .Bytes());
  // A file of no bytes still gets a block of its own: a header, two reserved rows and a spare row,
  // but no element.
  dir_.Write("Empty.pic", "");
  EntryLayout layout;
  const std::int16_t mode = 2, rowCount = 0, block = 0;
  LoadEntries(Files({"A", "EMPTY"}), mode, rowCount, true, block, layout);

  ASSERT_EQ(layout.entries.size(), 2u);
  // The second cell is the row of the entry's first block header and the third matches the last
  // block number of the chain, here 1. The first repeats the 8 given to Header, and is 0 for the
  // empty file.
  EXPECT_EQ(layout.entries[0].entryRow, (piclib::EntryRow{8, 1, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(layout.entries[0].rowCountAfter, 14);
  EXPECT_EQ(layout.entries[1].entryNumber, 2);
  EXPECT_EQ(layout.entries[1].fileName, "Empty.pic");
  // The second entry starts where the first one stopped, so its header is on row 14 + 1 = 15.
  EXPECT_EQ(layout.entries[1].rowCountBefore, 14);
  EXPECT_EQ(layout.entries[1].rowCountAfter, 18);
  EXPECT_EQ(layout.entries[1].entryRow, (piclib::EntryRow{0, 15, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(layout.entries[0].chain->row, 2);
  EXPECT_EQ(layout.entries[0].chain->blockSize, 7);
  EXPECT_EQ(layout.entries[0].chain->lastBlockNumber, 1);
  EXPECT_EQ(layout.entries[1].chain->row, 16);
  EXPECT_EQ(layout.entries[1].chain->blockSize, 2);

  // The record X that ends the v/g run takes a vg row itself, which makes three of them. The %cont
  // marker and the record Z get no row.
  EXPECT_EQ(Describe(layout), (std::vector<std::string>{
                                  "1: e1 b0 header link number",
                                  "2: e1 b0 element",
                                  "3: e1 b0 element",
                                  "4: e1 b0 vg",
                                  "5: e1 b0 vg",
                                  "6: e1 b0 vg",
                                  "7: e1 b0 reserved unwritten",
                                  "8: e1 b0 reserved unwritten",
                                  "9: e1 b0 spare unwritten",
                                  "10: e1 b1 header end number",
                                  "11: e1 b1 element",
                                  "12: e1 b1 reserved unwritten",
                                  "13: e1 b1 reserved unwritten",
                                  "14: e1 b1 spare unwritten",
                                  "15: e2 b0 header end number",
                                  "16: e2 b0 reserved unwritten",
                                  "17: e2 b0 reserved unwritten",
                                  "18: e2 b0 spare unwritten",
                              }));
  // Size 7 covers rows 2 to 8. Link 9 is the distance from this header on row 1 to the next one on
  // row 10: the 7 block rows, the spare row and one more. The last block, on row 10, has link 0
  // and the end mark instead.
  EXPECT_EQ(Row(layout, 1).columns, (piclib::ElementRow{7, 9, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Row(layout, 10).columns, (piclib::ElementRow{3, 0, 1, 1234, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Row(layout, 6).text, "X");
  EXPECT_EQ(Row(layout, 15).columns, (piclib::ElementRow{2, 0, 1, 1234, 0, 0, 0, 0, 0}));
}

// One element and two reserved rows times a repeat count of 0 give size 0, so the spare row is 1 +
// 0 + 1 = 2 and the next header follows on row 3. The reserved rows 3 and 4 of block 0 are
// therefore shared with block 1.
TEST_F(EntryLayoutTest, AZeroRepeatCountLeavesRowsWithTwoRoles) {
  // Block 0 has size 0, so its spare row is its own element row and block 1 is laid over its
  // reserved rows.
  dir_.Write("Z.pic", PicWriter()
                          .Header(4)
                          .Text(0, 0, 4, 0, "p?")
                          .Text(0, 0, 4, 0, "p=0")
                          .Text(0, 0, 4, 0, "%cont")
                          .Text(5, 5, 4, 0, "p?b")
                          .Bytes());
  EntryLayout layout;
  const std::int16_t mode = 0, rowCount = 0, block = 1;
  LoadEntries(Files({"Z"}), mode, rowCount, false, block, layout);
  // Without the request for a search there is no chain result, even though a block number is
  // passed.
  EXPECT_FALSE(layout.entries[0].chain.has_value());
  EXPECT_EQ(layout.entries[0].rowCountAfter, 7);
  // Roles of a shared row are listed in the order they were given, so block 0 comes before block
  // 1.
  EXPECT_EQ(Describe(layout), (std::vector<std::string>{
                                  "1: e1 b0 header link number",
                                  "2: e1 b0 element; e1 b0 spare unwritten",
                                  "3: e1 b0 reserved unwritten; e1 b1 header end number",
                                  "4: e1 b0 reserved unwritten; e1 b1 element",
                                  "5: e1 b1 reserved unwritten",
                                  "6: e1 b1 reserved unwritten",
                                  "7: e1 b1 spare unwritten",
                              }));
}

TEST_F(EntryLayoutTest, AMarkerScanOfTenRecordsWritesNoOptionalCell) {
  PicWriter file;
  file.Header(12).Text(0, 0, 4, 0, "p?").Text(0, 0, 4, 0, "x");
  // None of these ten records is a %cont line, so the header gets neither a link nor an end mark.
  // In the other tests each header has one of the two.
  for (int i = 0; i < 10; ++i) file.Element(1, 1, 1);
  dir_.Write("S.pic", file.Bytes());
  EntryLayout layout;
  const std::int16_t mode = 0, rowCount = 0, block = 0;
  LoadEntries(Files({"S"}), mode, rowCount, false, block, layout);
  // Guards the calls to front() below. Rows are in ascending order, so the first one listed is the
  // block header.
  ASSERT_FALSE(layout.rows.empty());
  EXPECT_EQ(Describe(layout.rows.front().roles.front()), "e1 b0 header");
}

TEST_F(EntryLayoutTest, LeavesTheErrorTrapAlone) {
  // The trap's state is shared by the whole process, so it is reset first; otherwise leftovers
  // from an earlier test could decide the result.
  fixture::ResetTrapState();
  dir_.Write("E.pic", "");
  EntryLayout layout;
  const std::int16_t mode = 0, rowCount = 0, block = 0;
  LoadEntries(Files({"E"}), mode, rowCount, true, block, layout);
  // Unlike LoadDrawing, which arms the trap, laying out entries must neither arm it nor set its
  // current file name, even for an empty file.
  EXPECT_FALSE(errtrap::Trap().armed);
  EXPECT_EQ(errtrap::Trap().currentFileName, "");
}

}  // namespace
}  // namespace picdump
