// Tests of the record walk: every record the drawing loader reads, with its role, in file
// order; where the walk stops (the end of the file, a blank continuation record, a text past
// the longest); what it counts past the end and after the last record read.
#include "piclib/record_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/pic_writer.h"
#include "testing/temp_dir.h"

namespace piclib {
namespace {

using fixture::PicWriter;

// The parts of a visit that a test states.
struct Visit {
  // Counts from 1, and the header is record 1, so without continuations element n is record n + 1.
  std::int32_t number;
  RecordRole role;
  // Counts from 1, with 0 for the header. A continuation record carries the number and kind of the
  // element it continues.
  std::int16_t element;
  // Expected to be the low byte of the stored value: the element written with 0x0207 is visited as
  // kind 7.
  std::int16_t kind;
  // 0 for the header and for an element's own record, then 1, 2 and so on along one text.
  std::int32_t continuation;
  // False for a record the file holds only in part, and also for one that starts at or past the
  // end.
  bool whole;
  bool blank;
  bool operator==(const Visit&) const = default;
};

// GoogleTest finds this by argument lookup and prints a mismatch field by field instead of as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Visit& v) {
  return out << "{" << v.number << ", role " << static_cast<int>(v.role) << ", element "
             << v.element << ", kind " << v.kind << ", continuation " << v.continuation
             << (v.whole ? ", whole" : ", short") << (v.blank ? ", blank" : "") << "}";
}

class RecordWalkTest : public ::testing::Test {
 protected:
  // Visits are cleared first, so one test can walk several files in a loop and compare each list
  // on its own.
  RecordWalk Walk(const PicWriter& file) {
    file.WriteTo(dir_.File("W.pic"));
    visits_.clear();
    return WalkRecords(dir_.File("W.pic"), [this](const WalkedRecord& r) {
      visits_.push_back({r.number, r.role, r.element, r.kind, r.continuation, r.whole, r.blank});
    });
  }

  fixture::TempDir dir_;
  std::vector<Visit> visits_;
};

constexpr RecordRole kH = RecordRole::kHeader;
constexpr RecordRole kE = RecordRole::kElement;
constexpr RecordRole kC = RecordRole::kContinuation;

TEST_F(RecordWalkTest, VisitsEveryRecordTheLoaderReadsWithItsRole) {
  struct Case {
    std::string name;
    PicWriter file;
    std::vector<Visit> visits;
    WalkEnd end;
    // endRecord is the record that stopped the walk, or 0 when all were read. The first record cut
    // short or missing is visited and not part of pastEnd: with a count of 5, one whole element
    // and one short one, the 3 remaining elements are counted. notRead counts records the file
    // holds beyond the last one read.
    std::int32_t endRecord, pastEnd, notRead;
  };
  // In the first case 4 elements take 8 records, because three texts are continued: the header and
  // these make 9, so 2 of the file's 11 are left over. "~~" still takes one continuation, as only
  // the final "~" matters.
  const std::vector<Case> cases = {
      {"texts continued, kind 100 of the current layout, records left over",
       PicWriter()
           .Header(4, '1')
           .Text(1, 1, 4, 0, "AB~")
           .Continuation("CD~")
           .Continuation("EF")
           .Element(1, 1, 0x0207)
           .Text(1, 1, 100, 0, "K~")
           .Continuation("L")
           .Text(1, 1, 4, 0, "~~")
           .Continuation("M")
           .Element(9, 9, 9)
           .Element(9, 9, 9),
       {{1, kH, 0, 0, 0, true, false},
        {2, kE, 1, 4, 0, true, false},
        {3, kC, 1, 4, 1, true, false},
        {4, kC, 1, 4, 2, true, false},
        {5, kE, 2, 7, 0, true, false},
        {6, kE, 3, 100, 0, true, false},
        {7, kC, 3, 100, 1, true, false},
        {8, kE, 4, 4, 0, true, false},
        {9, kC, 4, 4, 1, true, false}},
       WalkEnd::kAllRead,
       0,
       0,
       2},
      {"kind 100 of the old layout has no continuation",
       PicWriter().Header(2, '0').Text(1, 1, 100, 0, "K~").Text(1, 1, 4, 0, "T"),
       {{1, kH, 0, 0, 0, true, false},
        {2, kE, 1, 100, 0, true, false},
        {3, kE, 2, 4, 0, true, false}},
       WalkEnd::kAllRead,
       0,
       0,
       0},
      {"the file ends inside a record",
       PicWriter().Header(5, '2').Element(1, 1, 3).Raw(std::string("\x01\x00\x02\x00\x04\x00", 6)),
       {{1, kH, 0, 0, 0, true, false},
        {2, kE, 1, 3, 0, true, false},
        {3, kE, 2, 4, 0, false, false}},
       WalkEnd::kAllRead,
       0,
       3,
       0},
      {"the file ends inside a continued text",
       PicWriter().Header(3, '2').Text(1, 1, 4, 0, "AB~"),
       {{1, kH, 0, 0, 0, true, false},
        {2, kE, 1, 4, 0, true, false},
        {3, kC, 1, 4, 1, false, false}},
       WalkEnd::kAllRead,
       0,
       2,
       0},
      {"a header cut short",
       PicWriter().Raw(std::string("\x02\x00", 2)),
       {{1, kH, 0, 0, 0, false, false}},
       WalkEnd::kAllRead,
       0,
       2,
       0},
      // The element record after the blank one is a record the loader does not read.
      {"a blank continuation record stops the loader",
       PicWriter().Header(3, '2').Text(1, 1, 4, 0, "A~").Continuation("").Element(1, 1, 1),
       {{1, kH, 0, 0, 0, true, false}, {2, kE, 1, 4, 0, true, false}, {3, kC, 1, 4, 1, true, true}},
       WalkEnd::kBlankContinuation,
       3,
       0,
       1},
      {"a negative count reads no element",
       PicWriter().Header(-1, '2').Element(1, 1, 1),
       {{1, kH, 0, 0, 0, true, false}},
       WalkEnd::kAllRead,
       0,
       0,
       1},
  };
  for (const Case& c : cases) {
    // The checks below don't stop the loop, so the case name is needed to tell which row failed.
    SCOPED_TRACE(c.name);
    const RecordWalk walk = Walk(c.file);
    EXPECT_EQ(visits_, c.visits);
    EXPECT_EQ(walk.end, c.end);
    EXPECT_EQ(walk.endRecord, c.endRecord);
    EXPECT_EQ(walk.recordsPastEnd, c.pastEnd);
    EXPECT_EQ(walk.recordsNotRead, c.notRead);
  }
}

TEST_F(RecordWalkTest, HandsOnTheBytesAndTheHeader) {
  PicWriter file;
  file.Header(1, '3', 1, 'B', 7, 8).Text(5, 6, 4, 0, "XY");
  std::vector<PicRecord> records;
  file.WriteTo(dir_.File("B.pic"));
  const RecordWalk walk =
      WalkRecords(dir_.File("B.pic"), [&](const WalkedRecord& r) { records.push_back(r.record); });
  EXPECT_EQ(walk.file, dir_.File("B.pic"));
  EXPECT_EQ(walk.header.elementCount, 1);
  EXPECT_EQ(walk.header.sheetLetter, "B");
  EXPECT_EQ(walk.header.formatVersion, 3);
  // Fatal on a wrong size, because records[1] is indexed below. The two records are the header and
  // the single element.
  ASSERT_EQ(records.size(), 2u);
  const std::string bytes = file.Bytes();
  // Records are 16 bytes, so the second one starts at offset 16 of the written file.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(records[1].bytes.data()), 16),
            bytes.substr(16, 16));
}

TEST_F(RecordWalkTest, StopsWhereATextPassesTheLongest) {
  PicWriter file;
  file.Header(1, '2').Text(1, 1, 4, 0, "A~");
  // More continuations than the limit allows, so the walk has to stop before the file ends.
  for (int i = 0; i < 2200; ++i) file.Continuation("BBBBBBBBBBBBBBB~");
  const RecordWalk walk = Walk(file);
  EXPECT_EQ(walk.end, WalkEnd::kTextTooLong);
  // "A~" gives 1 byte and each continuation 15. After 2184 of them the text has 32761 bytes; the
  // 2185th would make 32776, past 32767. That is record 2 + 2185 = 2187, and it is still visited.
  EXPECT_EQ(walk.endRecord, 2187);
  EXPECT_EQ(visits_.size(), 2187u);
}

TEST_F(RecordWalkTest, AHugeCountInAShortFileCostsOneVisitPerRecordHeld) {
  const RecordWalk walk = Walk(PicWriter().Header(32767, '2').Element(1, 1, 1));
  // The header, the element and the first record past the end; the rest are counted.
  EXPECT_EQ(visits_.size(), 3u);
  // The header and 32767 elements need 32768 records; less the 3 visited, 32765 remain.
  EXPECT_EQ(walk.recordsPastEnd, 32765);
}

TEST_F(RecordWalkTest, FailuresAndTheVisitorsExceptions) {
  try {
    WalkRecords(dir_.File("NONE.pic"), [](const WalkedRecord&) {});
    ADD_FAILURE() << "no ReadError";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.code(), 53);
    // Trying to open a missing file for the walk must not create it.
    EXPECT_FALSE(dir_.Exists("NONE.pic"));
  }
  PicWriter().Header(2, '2').Element(1, 1, 1).Element(2, 2, 2).WriteTo(dir_.File("V.pic"));
  int visits = 0;
  EXPECT_THROW(WalkRecords(dir_.File("V.pic"),
                           [&](const WalkedRecord& r) {
                             ++visits;
                             // Thrown at the second of three records, so that a visit after the
                             // exception would show in the count.
                             if (r.number == 2) throw std::logic_error("enough");
                           }),
               std::logic_error);
  // The exception reaches the caller with its own type, and record 3 is not visited.
  EXPECT_EQ(visits, 2);
}

}  // namespace
}  // namespace piclib
