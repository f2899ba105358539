// Tests of the reader's entry layout and chain search: the same tables, entry rows, row
// counts and row roles as LoadLibraryEntry and FindChain give for the same files; the header
// values as the layout wrote them; a search that finds a block with a negative repeat count,
// and one that leaves the table; failures as ReadErrors, with no console and no trap.
#include "piclib/entry_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errtrap/trap.h"
#include "piclib/entry_loader.h"
#include "piclib/library_state.h"
#include "piclib/searches.h"
#include "piclib/test_reset.h"
#include "testing/console_capture.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"

namespace piclib {
namespace {

// An entry file: records are added one by one and counted for the header.
class Entry {
 public:
  explicit Entry(char version = '2') : version_(version) {}
  // The third word, 4, ends up in column 2 of the element row, the column that holds the repeat
  // count in a block header row. One of the tests below relies on that.
  Entry& Line(std::string_view tail, std::int16_t x = 0) {
    records_.Text(x, 5, 4, 0, tail);
    ++count_;
    return *this;
  }
  Entry& Element(std::int16_t w0, std::int16_t w2) {
    records_.Element(w0, 2, w2, 3, 4, 5, 6, 7);
    ++count_;
    return *this;
  }
  Entry& Kind100(std::string_view tail) {
    records_.Text(1, 1, 100, 0, tail);
    ++count_;
    return *this;
  }
  // Not counted: a continuation belongs to the record before it, and the header's count covers
  // only the records added by the other methods.
  Entry& Continuation(std::string_view text) {
    records_.Continuation(text);
    return *this;
  }
  // The header is written last because the count is known only once the records are added. The
  // method is const and builds a new file each time, so one entry can be written repeatedly.
  void WriteTo(const std::string& path) const {
    fixture::PicWriter file;
    file.Header(count_, version_, 1).Raw(records_.Bytes()).WriteTo(path);
  }

 private:
  char version_;
  std::int16_t count_ = 0;
  fixture::PicWriter records_;
};

class EntryLayoutTest : public ::testing::Test {
 protected:
  // The loader works on library-wide state, so it is reset before and after each test to keep
  // flags or substitutions from leaking between tests.
  void SetUp() override {
    fixture::ResetLibraryState();
    console_.emplace("");
    ASSERT_TRUE(console_->Started());
  }
  // The capture ends before the state is reset.
  void TearDown() override {
    console_.reset();
    fixture::ResetLibraryState();
  }

  std::string Console() const { return console_->Output(); }

  // Both layouts of the same tables, filled with values a load does not write.
  static LibraryLayout Filled(std::int16_t lastRow) {
    LibraryLayout layout = NewLibraryLayout(lastRow, 4);
    for (std::size_t r = 0; r < layout.table.size(); ++r) {
      // Row 0 gets -1, row 299 gets -300 and row 300 gets -1 again. The sum is unsigned and wraps,
      // and the cast brings it back to a small negative number. A row that only one of the two
      // layouts writes then shows up as a difference.
      layout.table[r].fill(static_cast<std::int16_t>(-(r % 300) - 1));
      layout.texts[r] = "t" + std::to_string(r);
    }
    for (EntryRow& row : layout.entries) row.fill(-3);
    return layout;
  }

  fixture::TempDir dir_;
  std::optional<fixture::ConsoleCapture> console_;
};

// One line per role, for readable differences.
std::string Describe(const LayoutRole& role) {
  // Indexed by the enumerator's value, so the names must stay in the order of RowRoleKind.
  static const char* const kKinds[] = {"header", "element", "v/g", "reserved", "copy", "spare"};
  std::string line = std::to_string(role.row) + " " + kKinds[static_cast<int>(role.kind)] +
                     " block " + std::to_string(role.block);
  if (role.kind == RowRoleKind::kCopy) {
    line += " copy " + std::to_string(role.copy) + " of " + std::to_string(role.source);
    if (role.slot >= 0) line += " slot " + std::to_string(role.slot);
  }
  if (role.kind == RowRoleKind::kBlockHeader) {
    // Only the presence of the optional values is shown; their numbers are checked in the header
    // tests below.
    if (role.header.link) line += " link";
    if (role.header.endOfChainMark) line += " end";
    if (role.header.blockNumber) line += " number";
  }
  if (!role.written) line += " unwritten";
  return line;
}

// Runs each entry through the trapped loader and through LayOutEntry on equally filled tables,
// then compares tables, counts, flags and chain searches. LoadLibraryEntry serves as the
// reference, so a change to the shared core that alters both alike is not noticed here.
TEST_F(EntryLayoutTest, LaysOutWhatLoadLibraryEntryLoads) {
  struct Case {
    std::string name;
    Entry entry;
    std::vector<std::int16_t> modes;
  };
  const std::vector<Case> cases = {
      {"repeated block with substitutions and markup",
       Entry('0')
           .Line("R|1a", 10)
           .Element(400, 9)
           .Line("A,B;C", 20)
           .Line("p?END")
           .Line("p=3")
           .Line("AA")
           .Line("BB")
           .Line("CC")
           .Line("DD")
           .Line("EE")
           .Line("g")
           .Line("%cont")
           .Line("B2")
           .Kind100("V~")
           .Continuation("W")
           .Line("p?")
           .Line("x")
           .Kind100("Z"),
       {0, 1, 2, 7}},
      {"v/g run and a substitution list ended by v",
       Entry()
           .Line("T1")
           .Line("p?")
           .Line("vA")
           .Line("gB")
           .Line("vC")
           .Line("X")
           .Line("%cont")
           .Line("p?")
           .Line("p=2")
           .Line("L1")
           .Line("v")
           .Line("L2")
           .Line("g"),
       {0, 1, 2}},
      {"no block end, no marker", Entry().Element(1, 3).Element(2, 3), {0, 1}},
      {"marker as the eleventh record",
       Entry()
           .Line("p?")
           .Line("p=1")
           .Line("1")
           .Line("2")
           .Line("3")
           .Line("4")
           .Line("5")
           .Line("6")
           .Line("7")
           .Line("8")
           .Line("9")
           .Line("10")
           .Line("%cont"),
       {1}},
      {"a repeat count of 0 and a negative one",
       Entry()
           .Line("p?")
           .Line("p=0")
           .Line("%cont")
           .Line("Q", 3)
           .Line("p?")
           .Line("p=-1")
           .Line("%cont")
           .Line("S", 4)
           .Line("p?"),
       {0, 2}},
  };
  for (const Case& c : cases) {
    // The order of the modes matters. Mode 7 sets no flags, so the loader keeps those of the mode
    // 2 run before it while the new layout still has zeros; the flag comparison below holds
    // because mode 2 leaves both at 0.
    for (std::int16_t mode : c.modes) {
      SCOPED_TRACE(c.name + ", mode " + std::to_string(mode));
      c.entry.WriteTo(dir_.File("E.pic"));
      LibraryLayout loaded = Filled(300);
      LibraryLayout laid = Filled(300);
      // A count above 0 shows that rows are placed after those in use, and that the rows up to 40
      // keep their filling.
      loaded.rowCount = laid.rowCount = 40;

      // The loader gets the name without its extension, while LayOutEntry opens the path exactly
      // as given. Slot 0 is a filler so that the entry number can be 1.
      const EntryNames names = {"", dir_.File("E")};
      const std::string prefix;
      const std::int16_t entryNumber = 1;
      LoadLibraryEntry(entryNumber, loaded.rowCount, loaded.table, loaded.texts, prefix,
                       loaded.entries, names, mode);
      const EntryLoad load = LayOutEntry(dir_.File("E.pic"), entryNumber, mode, laid);

      EXPECT_FALSE(load.refused);
      EXPECT_EQ(load.rowCountBefore, 40);
      EXPECT_EQ(load.rowCountAfter, loaded.rowCount);
      EXPECT_EQ(laid.rowCount, loaded.rowCount);
      EXPECT_EQ(laid.entries, loaded.entries);
      // The loader keeps its flags in the library state, LayOutEntry in the layout it was given.
      EXPECT_EQ(laid.keepMarkup, Library().KeepMarkup);
      EXPECT_EQ(laid.blankOnZ, Library().BlankOnZ);
      for (std::size_t r = 0; r < laid.table.size(); ++r) {
        // An assertion rather than an expectation, so that one misplaced row does not report every
        // row after it.
        ASSERT_EQ(laid.table[r], loaded.table[r]) << "row " << r;
        ASSERT_EQ(laid.texts[r], loaded.texts[r]) << "row " << r;
      }
      // Unarmed, FindChain raises where it would leave the table instead of ending the run.
      errtrap::Trap().armed = false;
      // The last case has two markers and so three blocks, numbered 0 to 2. Entries with fewer
      // blocks are asked for ones they do not have, which exercises the unsuccessful results as
      // well.
      for (std::int16_t block = 0; block < 3; ++block) {
        // The -99 is a value that shows whether FindChain stored anything.
        std::int16_t repeatCount = -99, blockSize = -99, row = 0, last = 0;
        const ChainSearch search = SearchChain(laid.entries, laid.table, entryNumber, block);
        if (search.result == ChainResult::kLeftTable) {
          EXPECT_THROW(FindChain(entryNumber, repeatCount, blockSize, row, block, last,
                                 loaded.entries, loaded.table),
                       errtrap::RunTimeError);
          // FindChain sets the row before it raises, so it can still be compared after the
          // exception.
          EXPECT_EQ(search.row, row);
          continue;
        }
        FindChain(entryNumber, repeatCount, blockSize, row, block, last, loaded.entries,
                  loaded.table);
        EXPECT_EQ(search.row, row);
        EXPECT_EQ(search.lastBlockNumber, last);
        if (search.result == ChainResult::kFound) {
          EXPECT_EQ(search.repeatCount, repeatCount);
          EXPECT_EQ(search.blockSize, blockSize);
        } else {
          EXPECT_EQ(search.result, ChainResult::kNotFound);
          // A search without a hit leaves the caller's repeat count alone.
          EXPECT_EQ(repeatCount, -99);
        }
      }
    }
  }
  EXPECT_EQ(Console(), "");
}

// Starting from row count 0, block 0 has its header in row 1, elements in 2 and 3 and reserved
// rows in 4 and 5. Its repeat count of 2 copies those four rows to 6 through 9, and row 10 is
// spare. Block 1 starts with header row 11 and ends with spare row 19, which is also the final row
// count.
TEST_F(EntryLayoutTest, RowRoles) {
  Entry file;
  file.Line("A", 1)
      .Line("p?")
      .Line("p=2")
      .Line("AA")
      .Line("BB")
      .Line("g")
      .Line("%cont")
      .Line("B")
      .Line("p?")
      .Line("vX")
      .Line("gY")
      .Line("Z");
  file.WriteTo(dir_.File("R.pic"));
  LibraryLayout library = NewLibraryLayout(2600, 1);
  const EntryLoad load = LayOutEntry(dir_.File("R.pic"), 0, 1, library);
  EXPECT_EQ(load.rowCountAfter, 19);
  std::vector<std::string> described;
  for (const LayoutRole& role : load.roles) described.push_back(Describe(role));
  // The order is that of the layout, not of the row numbers: a header role follows the rows and
  // copies of its block, because its size, link and marks are known only then.
  const std::vector<std::string> expected = {
      "2 element block 0",
      "3 element block 0",
      "4 reserved block 0",
      "5 reserved block 0",
      "6 copy block 0 copy 2 of 2 slot 0",
      "7 copy block 0 copy 2 of 3",
      "8 copy block 0 copy 2 of 4",
      "9 copy block 0 copy 2 of 5",
      "1 header block 0 link number",
      "10 spare block 0 unwritten",
      "12 element block 1",
      "13 element block 1",
      "14 v/g block 1",
      "15 v/g block 1",
      "16 v/g block 1",
      "17 reserved block 1 unwritten",
      "18 reserved block 1 unwritten",
      "11 header block 1 end number",
      "19 spare block 1 unwritten",
  };
  EXPECT_EQ(described, expected);
  // Row 6 is the copy of row 2, whose text A is joined with the slot 0 text AA.
  EXPECT_EQ(library.texts[6], "AAA");

  // A refused layout has no roles.
  library.rowCount = 2495;
  // The entry would end at row 2514, well inside the 2600 rows of this table, so it is the fixed
  // row limit that refuses it and not the table's size.
  EXPECT_TRUE(LayOutEntry(dir_.File("R.pic"), 0, 1, library).roles.empty());
}

// A block with the repeat count -1 ends before its header row, so the next block's element
// row is written over that header: the role keeps what the layout wrote there, and the chain
// search then takes the element's kind word for the repeat count.
TEST_F(EntryLayoutTest, BlockHeaderRolesHoldWhatTheLayoutWroteThen) {
  Entry().Line("p?").Line("p=-1").Line("%cont").Line("p?", 77).WriteTo(dir_.File("N.pic"));
  LibraryLayout library = NewLibraryLayout(100, 2);
  library.rowCount = 10;
  const EntryLoad load = LayOutEntry(dir_.File("N.pic"), 1, 2, library);

  std::vector<LayoutRole> headers;
  for (const LayoutRole& role : load.roles) {
    if (role.kind == RowRoleKind::kBlockHeader) headers.push_back(role);
  }
  // Asserted because the lines below index both elements.
  ASSERT_EQ(headers.size(), 2u);
  // Header 11, element row 12, span 3, block size -3, row count 8; the marker makes 9 the
  // spare row and 10 the next header, whose element row is 11.
  EXPECT_EQ(headers[0].row, 11);
  EXPECT_EQ(headers[0].header.repeatCount, -1);
  // The span of 3 rows, one element and two reserved, times the repeat count -1.
  EXPECT_EQ(headers[0].header.blockSize, -3);
  // A link names the row before the next header: 9 here, with the header in row 10.
  EXPECT_EQ(headers[0].header.link, std::optional<std::int16_t>(9));
  EXPECT_EQ(headers[0].header.blockNumber, std::optional<std::int16_t>(0));
  EXPECT_FALSE(headers[0].header.endOfChainMark.has_value());
  EXPECT_EQ(headers[1].row, 10);
  EXPECT_EQ(headers[1].header.endOfChainMark, std::optional<std::int16_t>(1234));
  EXPECT_EQ(headers[1].header.blockNumber, std::optional<std::int16_t>(1));
  EXPECT_FALSE(headers[1].header.link.has_value());
  // Row 11 was block 0's header and is now block 1's element row: column 0 holds the element's 77
  // in place of the size -3, and column 2 its 4 in place of the repeat count -1.
  EXPECT_EQ(library.table[11][0], 77);
  EXPECT_EQ(library.table[11][2], 4);

  const ChainSearch first = SearchChain(library.entries, library.table, 1, 0);
  EXPECT_EQ(first.result, ChainResult::kFound);
  EXPECT_EQ(first.repeatCount, 4);
  EXPECT_EQ(first.blockSize, 77);
  // The row handed back is the one after the header, so 11 + 1.
  EXPECT_EQ(first.row, 12);
}

// With no marker there is no second block to write over the header in row 11, so the search reads
// what the layout stored: repeat count -2 and size 3 times -2, which is -6.
TEST_F(EntryLayoutTest, ABlockWithANegativeRepeatCountIsFound) {
  Entry().Line("p?").Line("p=-2").WriteTo(dir_.File("M.pic"));
  LibraryLayout library = NewLibraryLayout(100, 2);
  library.rowCount = 10;
  LayOutEntry(dir_.File("M.pic"), 1, 1, library);
  const ChainSearch search = SearchChain(library.entries, library.table, 1, 0);
  EXPECT_EQ(search.result, ChainResult::kFound);
  EXPECT_EQ(search.repeatCount, -2);
  EXPECT_EQ(search.blockSize, -6);
  EXPECT_EQ(search.row, 12);
}

// The tables are built by hand, with rows 0 to 19 and entries 0 to 2, to reach each way out of the
// walk without a file.
TEST_F(EntryLayoutTest, AChainSearchThatLeavesTheTableSaysSo) {
  EntryTable entries(3, EntryRow{});
  IntegerMatrix table(20);
  entries[1][kEntryFirstHeaderColumn] = 5;
  entries[1][kEntryMarkersColumn] = 2;
  // Block 0 is wanted, so the 7 does not match and the walk has to follow the link. Link 100 leads
  // to row 101, past the last row 19.
  table[5][kBlockNumberColumn] = 7;
  table[5][kLinkColumn] = 100;
  // A negative first header row leaves the table before any header has been read.
  entries[2][kEntryFirstHeaderColumn] = -4;

  const ChainSearch linked = SearchChain(entries, table, 1, 0);
  EXPECT_EQ(linked.result, ChainResult::kLeftTable);
  EXPECT_EQ(linked.row, 101);
  EXPECT_EQ(linked.lastBlockNumber, 2);
  EXPECT_EQ(SearchChain(entries, table, 2, 0).result, ChainResult::kLeftTable);
  const ChainSearch noEntry = SearchChain(entries, table, 3, 0);
  EXPECT_EQ(noEntry.result, ChainResult::kLeftTable);
  // There is no entry row 3, so the row handed back is the entry number itself.
  EXPECT_EQ(noEntry.row, 3);
  // Entry 0 is all zeros: its first header is row 0, whose block number 0 matches at once.
  EXPECT_EQ(SearchChain(entries, table, 0, 0).result, ChainResult::kFound);
  // Block 1 matches nowhere. The zero link of row 0 leads to row 1, whose own zero link leads to
  // row 1 again, and the walk gives up after five header rows instead of looping.
  EXPECT_EQ(SearchChain(entries, table, 0, 1).result, ChainResult::kNotFound);
}

TEST_F(EntryLayoutTest, RefusalsAndFailures) {
  Entry big;
  // With the header row, the two reserved rows and the spare row, these 60 elements need 64 rows.
  for (int i = 0; i < 60; ++i) big.Element(static_cast<std::int16_t>(i), 3);
  big.WriteTo(dir_.File("BIG.pic"));
  LibraryLayout library = Filled(2600);
  // Copied before the row count is set, so the comparisons below use its tables and entries only.
  const LibraryLayout before = library;
  library.rowCount = 2450;
  const EntryLoad refused = LayOutEntry(dir_.File("BIG.pic"), 1, 1, library);
  EXPECT_TRUE(refused.refused);
  EXPECT_EQ(library.rowCount, 2450);
  EXPECT_EQ(library.table, before.table);
  EXPECT_EQ(library.entries, before.entries);
  EXPECT_TRUE(refused.roles.empty());

  // Past the table's last row: 9, for the record whose row would not fit.
  LibraryLayout small = NewLibraryLayout(30, 2);
  try {
    LayOutEntry(dir_.File("BIG.pic"), 1, 1, small);
    ADD_FAILURE() << "no ReadError";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.code(), 9);
    // From row count 0, record n lands in row n: record 1 is the file header and row 1 the block
    // header, then record 2 fills row 2. Row 30 is the last, so record 31 is the first without a
    // place.
    EXPECT_EQ(error.record(), 31);
    EXPECT_EQ(small.rowCount, 0);
  }
  try {
    // The layout has entry rows 0 and 1, so number 2 is refused before the file is opened.
    LayOutEntry(dir_.File("BIG.pic"), 2, 1, small);
    ADD_FAILURE() << "no ReadError";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.code(), 9);
  }
  try {
    // The entry number is valid here, so the error comes from the open.
    LayOutEntry(dir_.File("NONE.pic"), 1, 1, small);
    ADD_FAILURE() << "no ReadError";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.code(), 53);
  }
  EXPECT_FALSE(dir_.Exists("NONE.pic"));
  EXPECT_EQ(Console(), "");
  // LoadLibraryEntry arms the trap; LayOutEntry must leave it alone even when it raises.
  EXPECT_FALSE(errtrap::Trap().armed);
}

// A missing file read as empty lays out as LoadLibraryEntry's empty new file: one empty
// block with the end-of-chain mark.
TEST_F(EntryLayoutTest, AMissingFileReadAsEmpty) {
  LibraryLayout library = NewLibraryLayout(50, 2);
  library.rowCount = 10;
  ReadOptions options;
  options.missingFile = MissingFile::kEmptyDrawing;
  const EntryLoad load = LayOutEntry(dir_.File("GONE.pic"), 1, 0, library, options);
  EXPECT_FALSE(dir_.Exists("GONE.pic"));
  // Header row 11, reserved rows 12 and 13 and spare row 14, with no element rows.
  EXPECT_EQ(load.rowCountAfter, 14);
  // The size 2 is the two reserved rows alone. The link stays 0, the repeat count is 1, and 1234
  // in column 3 marks the end of the chain at block number 0.
  EXPECT_EQ(library.table[11], (ElementRow{2, 0, 1, 1234, 0, 0, 0, 0, 0}));
  EXPECT_EQ(library.entries[1], (EntryRow{0, 11, 0, 0, 0, 0, 0, 1}));
  // Load mode 0 sets both flags, this one to 0 and the next to 1.
  EXPECT_EQ(library.keepMarkup, 0);
  EXPECT_EQ(library.blankOnZ, 1);
}

}  // namespace
}  // namespace piclib
