// Tests of the table searches: FindText over a text column, and FindChain along the block
// header rows that real loads of library entries lay out.
#include "piclib/searches.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "errtrap/run_time_error.h"
#include "errtrap/trap.h"
#include "piclib/entry_loader.h"
#include "piclib/library_state.h"
#include "piclib/test_reset.h"
#include "platform/faults.h"
#include "testing/error_number.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"

namespace piclib {
namespace {

class FindTextTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture::ResetLibraryState(); }
  void TearDown() override { fixture::ResetLibraryState(); }
};

TEST_F(FindTextTest, Cases) {
  // Row 0 holds every text searched for below: it is never looked at.
  const TextColumn texts = {"X", "A", "B", "C", "B", "E", "", "b", "B ", "X"};
  struct Case {
    std::string find;
    std::int16_t lastRow;
    std::int16_t row;
    std::int16_t found;
  };
  const std::vector<Case> cases = {
      {"B", 5, 2, 1}, {"E", 5, 5, 1},  {"X", 5, 6, 0},      {"X", 9, 9, 1},
      {"", 9, 6, 1},  {"", 5, 6, 0},   {"b", 9, 7, 1},      {"B ", 9, 8, 1},
      {"A", 0, 1, 0}, {"A", -5, 1, 0}, {"A", -32768, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.find + "\" to row " + std::to_string(c.lastRow));
    std::int16_t row = -99;
    std::int16_t found = -99;
    FindText(c.find, row, found, texts, c.lastRow);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(found, c.found);
  }
}

TEST_F(FindTextTest, OneVariableAsRowAndLastRow) {
  const TextColumn texts = {"", "A", "B", "C", "D", "E"};
  struct Case {
    std::string find;
    std::int16_t variable;  // on entry: the last row; on return: the row
    std::int16_t row;
    std::int16_t found;
  };
  const std::vector<Case> cases = {{"E", 3, 4, 0}, {"B", 3, 2, 1}, {"C", 3, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.find);
    std::int16_t variable = c.variable;
    std::int16_t found = -99;
    FindText(c.find, variable, found, texts, variable);
    EXPECT_EQ(variable, c.row);
    EXPECT_EQ(found, c.found);
  }
}

TEST_F(FindTextTest, LastRowPastTheTable) {
  const TextColumn texts = {"", "A", "B"};
  const std::int16_t lastRow = 5;
  std::int16_t row = -99;
  std::int16_t found = -99;
  // Found before the search reaches past the table: no error.
  FindText("B", row, found, texts, lastRow);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(fixture::RaisedNumber([&] { FindText("Z", row, found, texts, lastRow); }),
            errtrap::kSubscriptOutOfRange);
}

// An entry file written record by record, with its ElementCount.
struct EntryFile {
  std::string records;
  std::int16_t count = 0;
  EntryFile& Line(std::string_view tail) {
    records += fixture::PicWriter().Text(0, 0, 4, 0, tail).Bytes();
    ++count;
    return *this;
  }
  EntryFile& Element(std::int16_t x) {
    records += fixture::PicWriter().Element(x, 0, 3).Bytes();
    ++count;
    return *this;
  }
  void WriteTo(const std::string& path) const {
    fixture::PicWriter writer;
    writer.Header(count);
    writer.Raw(records);
    writer.WriteTo(path);
  }
};

class SearchOnLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::ResetLibraryState();
    NewElementTable(2500, table_, texts_);
    entryTable_.assign(2, EntryRow{});
    names_ = {"ZERO", "ONE"};
  }
  void TearDown() override { fixture::ResetLibraryState(); }

  // Loads FILE as entry 0 after ROWCOUNT in load mode 1; returns the new row count. The
  // trap that the load armed is disarmed again, so that errors reach the test.
  std::int16_t Load(const EntryFile& file, std::int16_t rowCount) {
    file.WriteTo(dir_.File("ZERO.pic"));
    const std::int16_t entryNumber = 0;
    const std::int16_t loadMode = 1;
    LoadLibraryEntry(entryNumber, rowCount, table_, texts_, dir_.Path() + "/", entryTable_, names_,
                     loadMode);
    errtrap::Trap() = {};
    return rowCount;
  }

  struct Result {
    std::int16_t repeatCount = 77;
    std::int16_t blockSize = 88;
    std::int16_t row = -99;
    std::int16_t lastBlockNumber = -99;
  };
  Result Find(std::int16_t blockNumber) {
    Result result;
    const std::int16_t entryNumber = 0;
    FindChain(entryNumber, result.repeatCount, result.blockSize, result.row, blockNumber,
              result.lastBlockNumber, entryTable_, table_);
    return result;
  }

  fixture::TempDir dir_;
  IntegerMatrix table_;
  TextColumn texts_;
  EntryTable entryTable_;
  EntryNames names_;
};

// Blocks of "p?" alone, repeated REPEATS[i] times, joined by next-block markers.
EntryFile Chain(const std::vector<int>& repeats) {
  EntryFile file;
  for (std::size_t i = 0; i < repeats.size(); ++i) {
    if (i > 0) file.Line("%cont");
    file.Element(static_cast<std::int16_t>(i)).Line("p?");
    file.Line("p=" + std::to_string(repeats[i]));
    if (repeats[i] > 1) file.Line("g");
  }
  return file;
}

TEST_F(SearchOnLoadTest, FindChainFirstBlock) {
  // Header row 11; span 4 (two element rows, two reserved rows), three times.
  Load(Chain({3}), 10);
  const Result found = Find(0);
  EXPECT_EQ(found.repeatCount, 3);
  EXPECT_EQ(found.blockSize, 12);
  EXPECT_EQ(found.row, 12);
  EXPECT_EQ(found.lastBlockNumber, 0);
}

TEST_F(SearchOnLoadTest, FindChainSecondOfTwoBlocks) {
  Load(Chain({2, 1}), 0);
  // Block 1: header 1, block size 8, spare row 10; block 2: header 11.
  ASSERT_EQ(table_[1][1], 10);
  const Result second = Find(1);
  EXPECT_EQ(second.repeatCount, 1);
  EXPECT_EQ(second.blockSize, 4);
  EXPECT_EQ(second.row, 12);
  EXPECT_EQ(second.lastBlockNumber, 1);
  const Result first = Find(0);
  EXPECT_EQ(first.repeatCount, 2);
  EXPECT_EQ(first.blockSize, 8);
  EXPECT_EQ(first.row, 2);
}

TEST_F(SearchOnLoadTest, FindChainZeroRepeatCountGivesOne) {
  Load(Chain({0, 1}), 0);
  const Result empty = Find(0);
  EXPECT_EQ(empty.repeatCount, 1);
  EXPECT_EQ(empty.blockSize, 0);
  EXPECT_EQ(empty.row, 2);
  // The empty block's spare row is its own first element row; the next header follows it.
  const Result next = Find(1);
  EXPECT_EQ(next.row, 4);
}

TEST_F(SearchOnLoadTest, FindChainNegativeRepeatCountKept) {
  Load(Chain({-2}), 10);
  const Result found = Find(0);
  EXPECT_EQ(found.repeatCount, -2);
  EXPECT_EQ(found.blockSize, -8);
  EXPECT_EQ(found.row, 12);
}

TEST_F(SearchOnLoadTest, FindChainTestsAtMostFiveHeaderRows) {
  Load(Chain({1, 2, 1, 1, 3, 1}), 0);
  ASSERT_EQ(entryTable_[0][2], 5);
  // Header rows along the chain, found through the links the load wrote.
  std::vector<std::int16_t> headers = {entryTable_[0][1]};
  for (int i = 1; i < 6; ++i)
    headers.push_back(static_cast<std::int16_t>(table_[headers.back()][1] + 1));
  const std::vector<std::int16_t> repeats = {1, 2, 1, 1, 3, 1};
  for (std::int16_t block = 0; block < 5; ++block) {
    SCOPED_TRACE(block);
    const Result found = Find(block);
    EXPECT_EQ(found.repeatCount, repeats[block]);
    EXPECT_EQ(found.blockSize, 4 * repeats[block]);
    EXPECT_EQ(found.row, headers[block] + 1);
    EXPECT_EQ(found.lastBlockNumber, 5);
  }
  // The sixth block is never reached: the out-arguments keep what they held, and the row is
  // the header row that the fifth link named.
  const Result missing = Find(5);
  EXPECT_EQ(missing.repeatCount, 77);
  EXPECT_EQ(missing.blockSize, 88);
  EXPECT_EQ(missing.row, headers[5]);
  EXPECT_EQ(missing.lastBlockNumber, 5);
}

TEST_F(SearchOnLoadTest, FindChainFollowsTheLastBlocksLink) {
  // The load writes no link for a last block: what the caller left there is followed.
  table_[11][1] = 40;
  table_[41] = ElementRow{9, 0, 2, 0, 7, 0, 0, 0, 0};
  Load(Chain({1}), 10);
  ASSERT_EQ(table_[11][1], 40);
  const Result found = Find(7);
  EXPECT_EQ(found.repeatCount, 2);
  EXPECT_EQ(found.blockSize, 9);
  EXPECT_EQ(found.row, 42);
  EXPECT_EQ(found.lastBlockNumber, 0);
}

TEST_F(SearchOnLoadTest, FindChainOutsideTheTablesRaises9) {
  table_[11][1] = 30000;
  Load(Chain({1}), 10);
  EXPECT_EQ(fixture::RaisedNumber([&] { Find(3); }), errtrap::kSubscriptOutOfRange);
  table_[11][1] = -5;
  EXPECT_EQ(fixture::RaisedNumber([&] { Find(3); }), errtrap::kSubscriptOutOfRange);
  // The table's last row is tested like any other; the link past it is not.
  table_[11][1] = 2499;
  table_[2500][1] = 2500;
  EXPECT_EQ(fixture::RaisedNumber([&] { Find(3); }), errtrap::kSubscriptOutOfRange);
  for (const std::int16_t entryNumber : {std::int16_t{2}, std::int16_t{-1}}) {
    SCOPED_TRACE(entryNumber);
    std::int16_t repeatCount = 0, blockSize = 0, row = 0, lastBlockNumber = 0;
    const std::int16_t blockNumber = 0;
    EXPECT_EQ(fixture::RaisedNumber([&] {
                FindChain(entryNumber, repeatCount, blockSize, row, blockNumber, lastBlockNumber,
                          entryTable_, table_);
              }),
              errtrap::kSubscriptOutOfRange);
  }
}

TEST_F(SearchOnLoadTest, FindChainDoesNotReadTheRowTheFifthLinkNames) {
  Load(Chain({1}), 10);
  // Header 11 and the rows 41 to 44 are tested; the fifth link names a row far outside.
  table_[11][1] = 40;
  table_[41][1] = 41;
  table_[42][1] = 42;
  table_[43][1] = 43;
  table_[44][1] = 30000;
  const Result missing = Find(3);
  EXPECT_EQ(missing.row, 30001);
  EXPECT_EQ(missing.repeatCount, 77);
  EXPECT_EQ(missing.blockSize, 88);
}

TEST_F(SearchOnLoadTest, FindTextOnLoadedEntry) {
  EntryFile file;
  file.Line("K1").Line("K2").Line("p?");
  const std::int16_t rowCount = Load(file, 0);
  // Header row 1, texts at rows 2 to 4.
  std::int16_t row = 0;
  std::int16_t found = 0;
  FindText("K2", row, found, texts_, rowCount);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(found, 1);
  std::int16_t variable = 3;
  FindText("p?", variable, found, texts_, variable);
  EXPECT_EQ(variable, 4);
  EXPECT_EQ(found, 0);
}

}  // namespace
}  // namespace piclib
