// Tests of the record walk that picdump --records shows: the records of a FILE, found as
// picdump finds it, in the order the drawing loader reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errtrap/trap.h"
#include "picdump/file_names.h"
#include "piclib/reader.h"
#include "piclib/record_walk.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"
#include "testing/trap_reset.h"

namespace picdump {
namespace {

using fixture::PicWriter;
using namespace std::string_view_literals;

// A walk of the picture file that FILE names, with every record it visited.
struct Walked {
  // The walk's result, set when WalkRecords returns. The records are not taken from it: they
  // arrive one at a time through the callback.
  piclib::RecordWalk walk;
  std::vector<piclib::WalkedRecord> records;
};

// Finds the file by name in the current directory, so it relies on the fixture having changed into
// the temporary one. The callback copies each record, which lets a test look at them after the
// walk has ended.
Walked Walk(const std::string& file) {
  Walked walked;
  walked.walk = piclib::WalkRecords(
      piclib::FindPictureFile(file),
      [&walked](const piclib::WalkedRecord& record) { walked.records.push_back(record); });
  return walked;
}

// One line per walked record: number, role and what the role refers to; "short" when the
// file does not hold the record whole.
std::vector<std::string> Describe(const Walked& walked) {
  std::vector<std::string> lines;
  // The role decides which fields enter the line. A record with number 4, continuation 2 and
  // element 1 gives "4 continuation 2 of 1"; its kind is left out, since a kind belongs to element
  // records.
  for (const piclib::WalkedRecord& r : walked.records) {
    std::string line = std::to_string(r.number);
    switch (r.role) {
      case piclib::RecordRole::kHeader:
        line += " header";
        break;
      case piclib::RecordRole::kElement:
        line += " element " + std::to_string(r.element) + " kind " + std::to_string(r.kind);
        break;
      case piclib::RecordRole::kContinuation:
        line +=
            " continuation " + std::to_string(r.continuation) + " of " + std::to_string(r.element);
        if (r.blank) line += " blank";
        break;
    }
    if (!r.whole) line += " short";
    lines.push_back(line);
  }
  return lines;
}

class RecordWalkTest : public testing::Test {
 protected:
  // Declared before inside_, which takes its path: members are built in this order and destroyed
  // in reverse, so the directory object outlives the change into it.
  fixture::TempDir dir_;
  fixture::ScopedChdir inside_{dir_.Path()};
};

// A case that stops after its records takes the defaults below, and so expects both counts to be 0
// and no blank end.
struct WalkCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> records;
  // Counts elements after the short record, not the short one itself. With a count of 4 and one
  // whole element, element 2 is shown as short and elements 3 and 4 make this 2.
  std::int32_t recordsPastEnd = 0;
  // Whole records left over behind the walk. With a count of 1 and three records after the header,
  // the first is walked and this is 2; a count of -1 leaves a single element record unread and
  // gives 1.
  std::int32_t recordsNotRead = 0;
  bool endsAtBlankContinuation = false;
};

TEST_F(RecordWalkTest, FollowsTheRecordsAsTheDrawingLoaderReadsThem) {
  // The header is record 1, so element n is record n + 1 until continuations shift it. Kinds come
  // from the low byte of word 2: 0x0304 gives 4 and counts as text. In the case with five raw
  // bytes, 07 00 08 00 05, the fifth is that low byte, so the short record still has kind 5. That
  // literal needs its sv suffix, because a plain C string would end at the first zero byte.
  const WalkCase cases[] = {
      {"text element with two continuation records, then a plain element",
       PicWriter()
           .Header(2)
           .Text(1, 2, 4, 0, "AB~")
           .Continuation("CD~")
           .Continuation("EF")
           .Element(5, 6, 9, 7, 8)
           .Bytes(),
       {"1 header", "2 element 1 kind 4", "3 continuation 1 of 1", "4 continuation 2 of 1",
        "5 element 2 kind 9"}},
      {"the continuation mark counts after trailing blanks, and in the kind word's low byte",
       PicWriter()
           .Header(2)
           .Text(0, 0, 0x0304, 0, "AB~     ")
           .Continuation("X")
           .Text(0, 0, 4, 0, "AB~~")
           .Continuation("Y")
           .Bytes(),
       {"1 header", "2 element 1 kind 4", "3 continuation 1 of 1", "4 element 2 kind 4",
        "5 continuation 1 of 2"}},
      {"a blank tail text and a \"~\" that is not last do not continue",
       PicWriter().Header(2).Text(0, 0, 4, 0, "").Text(0, 0, 4, 0, "A~B").Bytes(),
       {"1 header", "2 element 1 kind 4", "3 element 2 kind 4"}},
      {"other kinds never continue, whatever bytes 8 to 15 hold",
       PicWriter().Header(1).Text(0, 0, 3, 0, "AB~").Text(0, 0, 0, 0, "~").Bytes(),
       {"1 header", "2 element 1 kind 3"},
       0,
       1},
      {"kind 100 continues from version character 1 on",
       PicWriter().Header(1, '1').Text(0, 0, 100, 0, "AB~").Continuation("C").Bytes(),
       {"1 header", "2 element 1 kind 100", "3 continuation 1 of 1"}},
      {"kind 100 of version character 0 takes the tail text alone",
       PicWriter().Header(2, '0').Text(0, 0, 100, 0, "AB~").Text(0, 0, 4, 0, "C").Bytes(),
       {"1 header", "2 element 1 kind 100", "3 element 2 kind 4"}},
      {"a version character below \"1\" as a byte (a blank) is the old layout too",
       PicWriter().Header(1, ' ').Text(0, 0, 100, 0, "AB~").Continuation("C").Bytes(),
       {"1 header", "2 element 1 kind 100"},
       0,
       1},
      {"a letter as version character is \"1\" or above",
       PicWriter().Header(1, 'A').Text(0, 0, 100, 0, "AB~").Continuation("C").Bytes(),
       {"1 header", "2 element 1 kind 100", "3 continuation 1 of 1"}},
      {"an empty file is a header of zero bytes", "", {"1 header short"}},
      {"a file shorter than its count stops at the first record it lacks",
       PicWriter().Header(4).Element(1, 1, 1).Bytes(),
       {"1 header", "2 element 1 kind 1", "3 element 2 kind 0 short"},
       2},
      {"a final short record is shown with its missing bytes as 0",
       PicWriter().Header(3).Element(1, 1, 1).Raw("\x07\x00\x08\x00\x05"sv).Bytes(),
       {"1 header", "2 element 1 kind 1", "3 element 2 kind 5 short"},
       1},
      {"a continued text at the end of the file ends with a record of zero bytes",
       PicWriter().Header(2).Text(0, 0, 4, 0, "AB~").Bytes(),
       {"1 header", "2 element 1 kind 4", "3 continuation 1 of 1 short"},
       1},
      {"records after the last element are counted, not walked",
       PicWriter().Header(1).Element(1, 1, 1).Element(2, 2, 2).Continuation("X").Bytes(),
       {"1 header", "2 element 1 kind 1"},
       0,
       2},
      {"a negative count reads no element",
       PicWriter().Header(-1).Element(1, 1, 1).Bytes(),
       {"1 header"},
       0,
       1},
      {"the walk stops at a continuation record of sixteen blanks",
       PicWriter()
           .Header(2)
           .Text(0, 0, 4, 0, "AB~")
           .Continuation("")
           .Element(1, 1, 1)
           .Element(2, 2, 2)
           .Bytes(),
       {"1 header", "2 element 1 kind 4", "3 continuation 1 of 1 blank"},
       0,
       2,  // the two element records after the blank one
       true},
  };
  // The checks in the loop are EXPECTs, so one failing case does not hide those after it; the
  // trace puts the case's name into the failure message.
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored as "Walk.PIC" but asked for as "walk", so the search has to match regardless of case.
    // The walk must then report the name as it stands on disk.
    dir_.Write("Walk.PIC", c.bytes);
    const Walked walked = Walk("walk");
    EXPECT_EQ(Describe(walked), c.records);
    EXPECT_EQ(walked.walk.recordsPastEnd, c.recordsPastEnd);
    EXPECT_EQ(walked.walk.recordsNotRead, c.recordsNotRead);
    // Compares two truth values, so a case also fails when the walk reports a blank end that was
    // not expected.
    EXPECT_EQ(walked.walk.end == piclib::WalkEnd::kBlankContinuation, c.endsAtBlankContinuation);
    EXPECT_EQ(walked.walk.file, "Walk.PIC");
  }
}

TEST_F(RecordWalkTest, KeepsTheBytesAndTheHeaderOfEachRecord) {
  // Each header field gets a value that can be told from its default, and -2 shows that header
  // words are signed. The text holds a zero byte in the middle, which checks that bytes are
  // carried by length and not cut at the zero.
  const std::string bytes =
      PicWriter().Header(1, '3', 1, 'E', -2, 9).Text(-1, 2, 4, 0x1234, "x\0y"sv).Bytes();
  dir_.Write("B.pic", bytes);
  const Walked walked = Walk("B");
  const piclib::DrawingHeader& header = walked.walk.header;
  EXPECT_EQ(header.elementCount, 1);
  EXPECT_EQ(header.yScaleCode, 1);
  EXPECT_EQ(header.headerWord2, -2);
  EXPECT_EQ(header.headerWord3, 9);
  EXPECT_EQ(header.sheetByte, 'E');
  EXPECT_EQ(header.versionChar, '3');
  EXPECT_EQ(header.formatVersion, 3);
  // An ASSERT, since the code below indexes both records.
  ASSERT_EQ(walked.records.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Records lie end to end in 16-byte steps: record 0 is compared with bytes 0 to 15, record 1
    // with bytes 16 to 31.
    EXPECT_EQ(std::string(piclib::FullText(walked.records[i].record)), bytes.substr(16 * i, 16));
  }
  // Words are signed 16-bit values, so the -1 written as the first word must come back as -1 and
  // not as 65535.
  EXPECT_EQ(piclib::RecordWord(walked.records[1].record, 0), -1);
  EXPECT_EQ(piclib::RecordWord(walked.records[1].record, 3), 0x1234);
}

TEST_F(RecordWalkTest, LeavesTheErrorTrapAlone) {
  // The trap is state shared by the whole process. Without this reset, an earlier test could leave
  // it armed or with a file name, and the checks below would fail for that reason.
  fixture::ResetTrapState();
  dir_.Write("W.pic", PicWriter().Header(0).Bytes());
  // The result is dropped on purpose: only what the walk does to the trap matters here, and a
  // header with a count of 0 is enough for a complete walk.
  Walk("W");
  EXPECT_FALSE(errtrap::Trap().armed);
  EXPECT_EQ(errtrap::Trap().currentFileName, "");
}

}  // namespace
}  // namespace picdump
