// Tests of the reader: a drawing read by path gives exactly what LoadDrawing loads from the
// same bytes, for any element count; failures are ReadErrors naming file, record and
// number; nothing is created, written, printed or armed; FindPictureFile's name rules.
#include "piclib/reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "errtrap/trap.h"
#include "piclib/drawing_loader.h"
#include "piclib/library_state.h"
#include "piclib/test_reset.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"

namespace piclib {
namespace {

using fixture::PicWriter;

// The span points into BYTES without copying, so the string must outlive it. A temporary passed
// straight into a ReadDrawing call is fine, since it lives until that full expression ends.
std::span<const std::byte> AsBytes(const std::string& bytes) {
  return std::as_bytes(std::span<const char>(bytes));
}

// LoadDrawing, the reference the reader is compared with, works through state shared by the whole
// process, so the library state is reset on both sides of a test and none inherits another's
// leftovers. Tests run inside a fresh temporary directory, which is why bare names such as "D.pic"
// and files made through dir_ are the same files.
class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture::ResetLibraryState(); }
  void TearDown() override { fixture::ResetLibraryState(); }

  // Loads NAME.pic with LoadDrawing into a table large enough for any count, as a Drawing.
  Drawing Load(const std::string& name) {
    IntegerMatrix table;
    TextColumn texts;
    // 32767 is the largest count the header's signed 16-bit word can hold, so no case can outgrow
    // the table.
    NewElementTable(32767, table, texts);
    Drawing loaded;
    std::int16_t count = 0;
    // LoadDrawing hands its results back through these reference arguments. The name goes in
    // without its extension, so Load("D") and ReadDrawing("D.pic") read the same file.
    LoadDrawing(0, count, loaded.header.yScaleCode, table, texts, loaded.header.headerWord2,
                loaded.header.headerWord3, name, loaded.header.sheetLetter);
    loaded.header.elementCount = count;
    // Table and texts are 1-based, Drawing::rows is 0-based. The counter is wider than COUNT on
    // purpose: at 32767 a 16-bit counter could never exceed the limit and the loop would not end.
    // A negative count gives no rows.
    for (std::int32_t r = 1; r <= count; ++r) loaded.rows.push_back({table[r], texts[r]});
    return loaded;
  }

  // Compares the header fields that Load fills in and then the rows. Other fields of the read
  // drawing, such as fileRecords or sheetByte, have no counterpart from LoadDrawing and are tested
  // separately below.
  static void ExpectSameRows(const Drawing& read, const Drawing& loaded) {
    EXPECT_EQ(read.header.elementCount, loaded.header.elementCount);
    EXPECT_EQ(read.header.yScaleCode, loaded.header.yScaleCode);
    EXPECT_EQ(read.header.headerWord2, loaded.header.headerWord2);
    EXPECT_EQ(read.header.headerWord3, loaded.header.headerWord3);
    EXPECT_EQ(read.header.sheetLetter, loaded.header.sheetLetter);
    // A fatal assertion, because the loop indexes both vectors by the size of the first; with
    // unequal sizes it would run past the end of the shorter one.
    ASSERT_EQ(read.rows.size(), loaded.rows.size());
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i + 1));
      EXPECT_EQ(read.rows[i].columns, loaded.rows[i].columns);
      EXPECT_EQ(read.rows[i].text, loaded.rows[i].text);
    }
  }

  // Expects CALL to throw a ReadError with CODE concerning FILE and RECORD.
  template <class Call>
  static void ExpectReadError(Call call, int code, const std::string& file, std::int32_t record) {
    // A call that returns normally is recorded as a failure. An exception of another type is not
    // caught here and reaches the test framework, which fails the test.
    try {
      call();
      ADD_FAILURE() << "no ReadError";
    } catch (const ReadError& error) {
      EXPECT_EQ(error.code(), code) << error.what();
      EXPECT_EQ(error.file(), file);
      EXPECT_EQ(error.record(), record);
      const std::string what = error.what();
      // rfind with position 0 matches at the very start or not at all, so this checks that the
      // message begins with the file name. An empty name matches any message.
      EXPECT_EQ(what.rfind(file, 0), 0u) << what;
      // Record 0 stands for a failure that concerns no particular record, such as a failed open,
      // so the message need not name one.
      if (record > 0) {
        EXPECT_NE(what.find("record " + std::to_string(record)), std::string::npos) << what;
      }
    }
  }

  // The order of these two members matters: chdir_ is built from dir_'s path, and being declared
  // last it is destroyed first, before the directory object goes.
  fixture::TempDir dir_;
  fixture::ScopedChdir chdir_{dir_.Path()};
};

TEST_F(ReaderTest, ReadsWhatLoadDrawingLoads) {
  struct Case {
    std::string name;
    PicWriter file;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"every kind, current version", PicWriter()
                                          .Header(7, '3', 0, 'C', 1234, -4321)
                                          .Element(10, 20, 0x0207, 30, 40, 50, 60, 70)
                                          .Element(1, 2, 1, 3, 4, 5, 6, 7)
                                          .Text(11, 12, 4, 13, "AB~")
                                          .Continuation("CD~")
                                          .Continuation("EF")
                                          .Text(21, 22, 100, 100, "X|Y")
                                          .Text(31, 32, 4, 33, "")
                                          .Text(41, 42, 0x0104, 43, std::string("A\0B", 3))
                                          .Element(-1, -2, 0x00FF, -3, -4, -5, -6, -7)});
  cases.push_back(
      {"old version: shift and old kind-100 layout", PicWriter()
                                                         .Header(5, '0', 1, 'e')
                                                         .Element(400, 200, 9, 500, 300)
                                                         .Element(12, 34, 0, 56, 78)
                                                         .Text(400, 200, 100, -1, "AB|~")
                                                         .Text(400, 200, 100, 0x7FF0, "X")
                                                         .Text(-32700, 0, 3, 0, "")});
  cases.push_back(
      {"version 1 and 2, letters as versions", PicWriter()
                                                   .Header(3, '1', 0, 'D')
                                                   .Text(1, 1, 100, 8, "A~")
                                                   .Continuation("B")
                                                   .Text(1, 1, 100, -1, "X")
                                                   .Element(400, 200, 0x0105, 500, 300)});
  cases.push_back(
      {"letter A as version",
       PicWriter().Header(2, 'A').Text(400, 200, 100, 100, "Q").Element(400, 200, 1, 1, 1)});
  cases.push_back({"fewer records than the count",
                   PicWriter().Header(4, '2').Element(1, 2, 3).Raw("\x05\x00\x07")});
  cases.push_back({"a continued text at the end of the file",
                   PicWriter().Header(2, '2').Text(1, 1, 4, 0, "AB~")});
  // A count below zero must give a drawing without rows, although an element record follows the
  // header.
  cases.push_back({"negative count", PicWriter().Header(-3, '2').Element(1, 1, 1)});
  cases.push_back({"empty file", PicWriter()});
  PicWriter large;
  large.Header(1200, '0');
  for (int i = 0; i < 1200; ++i) {
    // Every third element takes two records, so record numbers drift away from element numbers:
    // 1200 elements with 400 continuations and the header make 1601 records.
    if (i % 3 == 0) {
      large.Text(static_cast<std::int16_t>(i), 7, 4, 0, "T~").Continuation("U" + std::to_string(i));
    } else {
      large.Element(static_cast<std::int16_t>(i), 8, static_cast<std::int16_t>(i % 256), 1, 2, 3);
    }
  }
  cases.push_back({"1200 elements", large});
  // Texts continued over 0 to 3 records: some chains run across the edge of a 64 KiB read
  // window (records 4096 and 4097, 12288 and 12289, 20480 and 20481).
  PicWriter chains;
  chains.Header(9000, '3');
  for (int i = 0; i < 9000; ++i) {
    // Each group of four elements has 0, 1, 2 and 3 continuations and so takes 10 records. The
    // 9000 elements with the header make 22501 records of 16 bytes, which spans several windows of
    // 4096 records.
    const int continuations = i % 4;
    chains.Text(static_cast<std::int16_t>(i), 1, 4, 0, continuations > 0 ? "T|~" : "T|");
    // Counts down so that the record with k = 1 is the last and goes without the "~" mark; that
    // missing mark is what ends the chain.
    for (int k = continuations; k > 0; --k) {
      chains.Continuation(std::to_string(i) + "|" + std::to_string(k) + (k > 1 ? "~" : ""));
    }
  }
  cases.push_back({"continued texts across read windows", chains});
  {
    // Element 1639 is records 4095 to 4097: each continuation goes in front of the text so far.
    chains.WriteTo(dir_.File("W.pic"));
    // Row index 1638 has 1638 % 4 = 2 continuations. "T|~" gives "T ", as the mark is dropped and
    // the bar becomes a blank; "1638|2~" in front gives "1638 2T ", and "1638|1" in front of that
    // gives the expected text.
    EXPECT_EQ(ReadDrawing("W.pic").rows[1638].text, "1638 11638 2T ");
  }
  PicWriter largest;
  largest.Header(32767, '3');
  for (int i = 0; i < 32767; ++i) largest.Element(static_cast<std::int16_t>(i), 1, 7, 2, 3);
  cases.push_back({"the largest count", largest});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.file.WriteTo(dir_.File("D.pic"));
    const Drawing read = ReadDrawing("D.pic");
    EXPECT_EQ(read.file, "D.pic");
    ExpectSameRows(read, Load("D"));
    // The same bytes from memory give the same drawing, header bytes included.
    EXPECT_EQ(ReadDrawing(AsBytes(c.file.Bytes()), "D.pic"), read);
  }
}

TEST_F(ReaderTest, SaysWhatTheFileLacks) {
  fixture::TempDir& dir = dir_;
  const struct {
    std::string bytes;
    // The records the read needs but the file does not hold whole. A partial header counts as one
    // of them, so "Jumps" gives 30026 elements plus 1, and three zero bytes give 1. A file of no
    // bytes is the empty drawing and lacks nothing.
    std::int32_t notInFile;
    // Whole 16-byte records in the file, header included, whether or not the count reaches them; a
    // partial record at the end is not counted.
    std::int64_t fileRecords;
  } cases[] = {
      {"", 0, 0},  // the empty drawing
      {PicWriter().Header(0).Bytes(), 0, 1},
      {PicWriter().Header(2).Element(1, 1, 1).Element(2, 2, 1).Bytes(), 0, 3},
      // Whole records after the last one read are no shortfall.
      {PicWriter().Header(1).Element(1, 1, 1).Element(2, 2, 1).Raw("xy").Bytes(), 0, 3},
      {PicWriter().Header(5).Element(1, 1, 1).Bytes(), 4, 2},
      {PicWriter().Header(2).Element(1, 1, 1).Raw("\x07\x00\x03").Bytes(), 1, 2},
      {PicWriter().Header(1).Text(0, 0, 4, 0, "AB~").Bytes(), 1, 2},
      // Five bytes of text: a partial header whose count is 30026 ("Ju").
      {"Jumps", 30027, 0},
      {std::string(3, '\0'), 1, 0},
  };
  for (const auto& c : cases) {
    dir.Write("x.pic", c.bytes);
    const Drawing drawing = ReadDrawing(dir.File("x.pic"));
    EXPECT_EQ(drawing.recordsNotInFile, c.notInFile) << c.bytes.size() << " bytes";
    EXPECT_EQ(drawing.fileRecords, c.fileRecords) << c.bytes.size() << " bytes";
  }
  const Drawing missing = ReadDrawing(dir.File("none.pic"), {MissingFile::kEmptyDrawing});
  EXPECT_EQ(missing.recordsNotInFile, 0);
}

TEST_F(ReaderTest, HandsBackTheHeaderBytesAsStored) {
  PicWriter().Header(0, 'A', 1, 'e', 5, 6).WriteTo(dir_.File("H.pic"));
  const DrawingHeader header = ReadDrawing(dir_.File("H.pic")).header;
  // sheetLetter is the decoded value and sheetByte the raw one: with this header a stored 'e' is
  // handed back unchanged while the letter reads "A". In the same way versionChar keeps 'A' while
  // formatVersion gives 0.
  EXPECT_EQ(header.sheetLetter, "A");
  EXPECT_EQ(header.sheetByte, 'e');
  EXPECT_EQ(header.versionChar, 'A');
  EXPECT_EQ(header.formatVersion, 0);
  EXPECT_EQ(header.yScaleCode, 1);
}

TEST_F(ReaderTest, TouchesNoLibraryStateAndCreatesNothing) {
  PicWriter().Header(1, '2').Text(1, 1, 4, 0, "A").WriteTo(dir_.File("R.pic"));
  // Without write permission, an open that asks for writing fails for an ordinary user, so the
  // read below also shows that the file is opened for reading alone. A superuser is not held back
  // by the mode.
  ASSERT_EQ(chmod(dir_.File("R.pic").c_str(), 0444), 0);
  // A marker value: if a read stored its own file name in the trap, as state shared with the
  // loader, the check at the end would no longer find "KEPT".
  errtrap::Trap().currentFileName = "KEPT";
  const std::string before = dir_.Read("R.pic");

  EXPECT_EQ(ReadDrawing("R.pic").rows.at(0).text, "A");
  ReadOptions emptyWhenMissing;
  emptyWhenMissing.missingFile = MissingFile::kEmptyDrawing;
  const Drawing missing = ReadDrawing("GONE.pic", emptyWhenMissing);

  EXPECT_EQ(missing.header.elementCount, 0);
  EXPECT_EQ(missing.header.sheetLetter, "A");
  EXPECT_TRUE(missing.rows.empty());
  EXPECT_FALSE(dir_.Exists("GONE.pic"));
  EXPECT_EQ(dir_.Read("R.pic"), before);
  EXPECT_FALSE(errtrap::Trap().armed);
  EXPECT_EQ(errtrap::Trap().currentFileName, "KEPT");
  EXPECT_EQ(Library().file.slot, -1);
}

TEST_F(ReaderTest, FailuresAreReadErrors) {
  ::mkdir(dir_.File("DIR.pic").c_str(), 0755);
  // Header, element and text are records 1 to 3, so the blank continuation is record 4, the number
  // expected in the error.
  PicWriter()
      .Header(3, '2')
      .Element(1, 1, 1)
      .Text(1, 1, 4, 0, "A~")
      .Continuation("")
      .WriteTo(dir_.File("BLANK.pic"));
  // "A" and 2185 pieces of 15 bytes pass the longest text at the 2185th, record 2187.
  PicWriter longText;
  longText.Header(1, '2').Text(1, 1, 4, 0, "A~");
  // The first 2184 pieces bring the text to 1 + 2184 * 15 = 32761 bytes, which still fits; the
  // next makes 32776. Continuation k is record k + 2. The loop writes more pieces than needed, so
  // the error comes from the length and not from the end of the file.
  for (int i = 0; i < 2200; ++i) longText.Continuation("BBBBBBBBBBBBBBB~");
  longText.WriteTo(dir_.File("LONG.pic"));

  ExpectReadError([] { ReadDrawing("MISSING.pic"); }, 53, "MISSING.pic", 0);
  ExpectReadError([] { ReadDrawing("NODIR/X.pic"); }, 76, "NODIR/X.pic", 0);
  ExpectReadError([] { ReadDrawing("DIR.pic"); }, 75, "DIR.pic", 0);
  ExpectReadError([] { ReadDrawing(""); }, 64, "", 0);
  ExpectReadError([] { ReadDrawing("BLANK.pic"); }, 5, "BLANK.pic", 4);
  ExpectReadError([] { ReadDrawing("LONG.pic"); }, 14, "LONG.pic", 2187);
  // From memory, at the same records, under the name given.
  const std::string blank = dir_.Read("BLANK.pic");
  const std::string tooLong = dir_.Read("LONG.pic");
  ExpectReadError([&] { ReadDrawing(AsBytes(blank), "blob"); }, 5, "blob", 4);
  // With no name given, file() is empty, yet the error still carries the record number.
  ExpectReadError([&] { ReadDrawing(AsBytes(tooLong)); }, 14, "", 2187);
  // Missing is an error by default, also with the option for something that is no file.
  ReadOptions emptyWhenMissing;
  emptyWhenMissing.missingFile = MissingFile::kEmptyDrawing;
  // The option covers a path where nothing exists. A directory is there but is no regular file, so
  // it stays an error.
  ExpectReadError([&] { ReadDrawing("DIR.pic", emptyWhenMissing); }, 75, "DIR.pic", 0);

  PicWriter().Header(3, '2').Element(1, 1, 1).Element(2, 2, 2).Element(3, 3, 3).WriteTo(
      dir_.File("EIO.pic"));
  // The file itself is sound, so the failure comes from the injected fault alone. Record 3 is the
  // second element, and the error must name it.
  platform::InjectFault({platform::FaultOperation::kRead, 3, EIO, 0, 1});
  ExpectReadError([] { ReadDrawing("EIO.pic"); }, 57, "EIO.pic", 3);
  // A failed open has no record to name, hence record 0, unlike the failed read above.
  platform::InjectFault({platform::FaultOperation::kOpen, 0, ENOSPC, 0, 1});
  ExpectReadError([] { ReadDrawing("EIO.pic"); }, 75, "EIO.pic", 0);
  EXPECT_FALSE(errtrap::Trap().armed);
}

TEST_F(ReaderTest, ErrorCodesKeepTheirNumbers) {
  // Catches the base class Error rather than ReadError, so the test also holds the reader to being
  // catchable through the library's common type.
  try {
    ReadDrawing("MISSING.pic");
    ADD_FAILURE() << "no ReadError";
  } catch (const Error& error) {
    EXPECT_EQ(error.errorCode(), ErrorCode::kFileNotFound);
    const std::error_code code = error.errorCode();
    EXPECT_EQ(code.value(), 53);
    EXPECT_EQ(code, ErrorCode::kFileNotFound);
    // name() returns a C string, so the characters must be compared; EXPECT_EQ would compare the
    // pointers.
    EXPECT_STREQ(code.category().name(), "piclib");
    EXPECT_EQ(code.message(), "File not found");
  }
  EXPECT_EQ(ErrorMessage(ErrorCode::kDiskFull), "Disk full");
  EXPECT_EQ(static_cast<int>(ErrorCode::kPathNotFound), 76);
}

TEST(ElementViewTest, NamesTheColumnsByKind) {
  struct Case {
    ElementRow columns;
    std::string text;
    std::int16_t kind;
    std::optional<Point> second;
    // The words that belong to no point: columns 5 to 7 when the kind has a second point, columns
    // 3 to 7 when it has not. The ninth column is in neither range.
    std::vector<std::int16_t> otherWords;
  };
  const Case cases[] = {
      // A two-point kind: the second point is columns 3 and 4; the high byte of the kind word
      // is not the kind's.
      {{10, 20, 0x0301, 30, 40, 50, 60, 70, 0}, "", 1, Point{30, 40}, {50, 60, 70}},
      {{1, 2, 9, 3, 4, 5, 6, 7, 0}, "", 9, Point{3, 4}, {5, 6, 7}},
      {{1, 2, 3, 40, 0, 0, 0, 0, 0}, "", 3, std::nullopt, {40, 0, 0, 0, 0}},
      {{-5, -6, 4, 12, 0, 0, 0, 0, 0}, "PUMP", 4, std::nullopt, {12, 0, 0, 0, 0}},
      {{1, 1, 100, 322, 0, 322, 0, 0, 0}, "V1", 100, std::nullopt, {322, 0, 322, 0, 0}},
  };
  for (const Case& c : cases) {
    const DrawingRow row{c.columns, c.text};
    const ElementView element(row);
    EXPECT_EQ(element.kind(), c.kind);
    EXPECT_EQ(element.kindWord(), c.columns[2]);
    EXPECT_EQ(element.first(), (Point{c.columns[0], c.columns[1]}));
    EXPECT_EQ(element.second(), c.second);
    // begin() and end() come from two separate calls, which is valid only while otherWords()
    // returns a view of the same storage each time; a container returned by value would break this
    // line.
    EXPECT_EQ(std::vector<std::int16_t>(element.otherWords().begin(), element.otherWords().end()),
              c.otherWords);
    EXPECT_EQ(element.text(), c.text);
    // Whether an element has text is expected to follow from its kind, not from the text being
    // non-empty.
    EXPECT_EQ(element.hasText(), c.kind == 4 || c.kind == 100);
  }
  Drawing drawing;
  drawing.rows = {{cases[0].columns, ""}, {cases[3].columns, "PUMP"}};
  std::vector<std::int16_t> kinds;
  for (ElementView e : drawing.elements()) kinds.push_back(e.kind());
  EXPECT_EQ(kinds, (std::vector<std::int16_t>{1, 4}));
  EXPECT_EQ(drawing.element(1).text(), "PUMP");
  // element() is 0-based and checks its range: with two rows, 2 is the first index out of bounds.
  EXPECT_THROW(drawing.element(2), std::out_of_range);
}

TEST(VersionTest, HeaderAndLibraryAgree) {
  EXPECT_EQ(Version(), PICLIB_VERSION);
  // The number packs the three parts so that versions compare as integers: 1.2.3 would be 10203.
  // The order holds as long as minor and patch stay below 100.
  EXPECT_EQ(PICLIB_VERSION_NUMBER,
            PICLIB_VERSION_MAJOR * 10000 + PICLIB_VERSION_MINOR * 100 + PICLIB_VERSION_PATCH);
  EXPECT_EQ(std::to_string(PICLIB_VERSION_MAJOR) + "." + std::to_string(PICLIB_VERSION_MINOR) +
                "." + std::to_string(PICLIB_VERSION_PATCH),
            PICLIB_VERSION);
}

TEST_F(ReaderTest, FindPictureFileFollowsTheNameRules) {
  ::mkdir(dir_.File("Sub").c_str(), 0755);
  dir_.Write("Sub/old.pic", "");
  // The stored name mixes letter cases on purpose: the result must carry the spelling found in the
  // directory, since a path spelled as typed would not open where file names are case-sensitive.
  dir_.Write("New.PIC", "");
  dir_.Write("plain", "");
  // The name contains a character the DOS rules refuse, so it can be found only if the check for
  // an existing file comes before those rules. "A;B" below does not exist, reaches the rules and
  // is refused with 64.
  dir_.Write("a+b", "");
  struct Case {
    std::string name;
    std::string path;
  };
  const std::vector<Case> found = {
      {"plain", "plain"},           // an existing file as it is named
      {"a+b", "a+b"},               // even one the DOS rules would refuse
      {"NEW", "New.PIC"},           // ".pic" added, letter case ignored
      {"new.pic", "New.PIC"},       // ".pic" not added twice
      {"SUB\\OLD", "Sub/old.pic"},  // backslash as a separator
      {"sub/OLD.PIC", "Sub/old.pic"},
  };
  for (const Case& c : found) EXPECT_EQ(FindPictureFile(c.name), c.path) << c.name;

  // The errors name the file with ".pic" added, the name that was searched for, and not the name
  // as typed.
  ExpectReadError([] { FindPictureFile("NONE"); }, 53, "NONE.pic", 0);
  ExpectReadError([] { FindPictureFile("Sub"); }, 53, "Sub.pic", 0);  // a directory is no file
  ExpectReadError([] { FindPictureFile("NODIR/X"); }, 76, "NODIR/X.pic", 0);
  ExpectReadError([] { FindPictureFile("A;B"); }, 64, "A;B.pic", 0);
  EXPECT_FALSE(dir_.Exists("NONE.pic"));
}

}  // namespace
}  // namespace piclib
