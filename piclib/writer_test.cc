// Tests of the writer: every drawing it accepts reads back equal, and a file in the canonical
// form is written back byte for byte; what no file can give is refused before anything is
// written; a file is replaced whole, with its permission bits, and nothing else is touched.
#include "piclib/writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "piclib/reader.h"
#include "piclib/test_reset.h"
#include "platform/faults.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"

namespace piclib {
namespace {

using fixture::PicWriter;

std::span<const std::byte> AsBytes(const std::string& bytes) {
  return std::as_bytes(std::span<const char>(bytes));
}

std::string AsString(const std::vector<std::byte>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A header for VERSIONCHAR, its derived values as the reader gives them.
DrawingHeader HeaderFor(unsigned char versionChar, unsigned char sheetByte, std::int16_t count,
                        std::int16_t yScaleCode = 0) {
  DrawingHeader header;
  header.elementCount = count;
  header.yScaleCode = yScaleCode;
  header.sheetByte = sheetByte;
  header.versionChar = versionChar;
  CompleteHeader(header);
  return header;
}

// A random drawing that some file gives: random versions, kinds (the two-point kinds, text
// elements and kind 100 more often), words and texts of bytes that test the text layout
// (blanks, "~", NUL, bytes above 0x7F), long ones among them.
Drawing RandomDrawing(std::mt19937& random, int rows) {
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto word = [&] { return static_cast<std::int16_t>(random()); };
  const unsigned char versions[] = {'0', '1', '2', '3', '9', 'A', 0};
  const unsigned char versionChar = versions[pick(7)];
  Drawing drawing;
  drawing.header = HeaderFor(versionChar, "ABCDEa\0"[pick(7)], static_cast<std::int16_t>(rows),
                             static_cast<std::int16_t>(pick(3)));
  drawing.header.headerWord2 = word();
  drawing.header.headerWord3 = word();
  const bool shift = drawing.header.formatVersion < 2;
  const bool oldLayout = versionChar < '1';
  const bool decrement = versionChar < '3';
  const std::int16_t kinds[] = {0, 1, 2, 3, 4, 5, 9, 100, 4, 100, 17, 255};
  for (int r = 0; r < rows; ++r) {
    DrawingRow row;
    ElementRow& c = row.columns;
    const std::int16_t kind = kinds[pick(12)];
    c[2] = static_cast<std::int16_t>(kind | (pick(4) == 0 ? word() & 0xFF00 : 0));
    c[0] = word();
    c[1] = word();
    if (kind == 0 && shift) c[0] = c[1] = 0;
    if (kind == kTextKind || (kind == kKind100 && !oldLayout)) {
      c[3] = word();
      const int lengths[] = {1, 3, 7, 8, 9, 15, 16, 17, 23, 24, 40, 300};
      const int length = lengths[pick(12)];
      do {
        row.text.clear();
        for (int i = 0; i < length; ++i) row.text += "A~ \0\xFFx~"[pick(7)];
      } while (row.text.substr(0, 16).find_first_not_of('~') == std::string::npos);
    } else if (kind == kKind100) {
      c[3] = static_cast<std::int16_t>(word() & ~0x38);
      const int length = pick(9);
      for (int i = 0; i < length; ++i) row.text += "A~|\0 "[pick(5)];
      while (!row.text.empty() && row.text.back() == ' ') row.text.pop_back();
    } else {
      for (int column = 3; column < 8; ++column) c[column] = word();
    }
    if (kind == kKind100)
      c[5] = decrement && c[3] != -1 ? static_cast<std::int16_t>(c[3] - 1) : c[3];
    drawing.rows.push_back(row);
  }
  return drawing;
}

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture::ResetLibraryState(); }
  void TearDown() override {
    platform::ClearFaults();
    fixture::ResetLibraryState();
  }

  // Expects CALL to throw a WriteError with CODE concerning ROW.
  template <class Call>
  static void ExpectWriteError(Call call, int code, std::int32_t row, const std::string& part) {
    try {
      call();
      ADD_FAILURE() << "no WriteError";
    } catch (const WriteError& error) {
      EXPECT_EQ(error.code(), code) << error.what();
      EXPECT_EQ(error.row(), row) << error.what();
      EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
    }
  }

  fixture::TempDir dir_;
};

TEST_F(WriterTest, RandomDrawingsReadBackEqual) {
  std::mt19937 random(20);
  for (int i = 0; i < 400; ++i) {
    const Drawing drawing = RandomDrawing(random, static_cast<int>(random() % 40));
    SCOPED_TRACE("drawing " + std::to_string(i));
    const std::vector<std::byte> bytes = EncodeDrawing(drawing);
    const Drawing read = ReadDrawing(bytes);
    ASSERT_EQ(read, drawing);
    // What was written is in the canonical form: written again, the same bytes.
    EXPECT_EQ(EncodeDrawing(read), bytes);
  }
  // A file the same as the bytes.
  const Drawing drawing = RandomDrawing(random, 200);
  WriteDrawing(dir_.File("R.pic"), drawing);
  EXPECT_EQ(dir_.Read("R.pic"), AsString(EncodeDrawing(drawing)));
  Drawing read = ReadDrawing(dir_.File("R.pic"));
  read.file.clear();
  EXPECT_EQ(read, drawing);
}

TEST_F(WriterTest, CanonicalFilesAreWrittenBackByteForByte) {
  struct Case {
    std::string name;
    PicWriter file;
  };
  const Case cases[] = {
      {"no element", PicWriter().Header(0, '3', 0, 'B', 7, -7)},
      {"negative count", PicWriter().Header(-4, '2')},
      {"words", PicWriter()
                    .Header(3, '3', 1, 'C')
                    .Element(10, 20, 0x0201, 30, 40, 50, 60, 70)
                    .Element(-1, -2, 255, -3, -4, -5, -6, -7)
                    .Element(0, 0, 0, 1, 2, 3, 4, 5)},
      // Blanks as marks; the empty-text mark as a blank tail; a text ending in "~" goes to a
      // continuation record.
      {"short texts", PicWriter()
                          .Header(4, '3')
                          .Text(1, 2, 4, 3, "A|B|")
                          .Text(1, 2, 4, 3, "")
                          .Text(1, 2, 0x0104, 3, std::string("\0\xFF~x", 4))
                          .Text(1, 2, 4, 3, "B~~")
                          .Continuation("A")},
      // The tail full, the first bytes in the last record, 15 bytes to each record between.
      {"long texts", PicWriter()
                         .Header(2, '3')
                         .Text(5, 5, 4, 0, "SE|PLAN~")
                         .Continuation("PUMP|HOU")
                         .Text(5, 5, 100, 64, "4567890~")
                         .Continuation("abcdefghijklmno~")
                         .Continuation("0123456789ABCDE~")
                         .Continuation("The|start|of|it!")},
      // A first piece that would end in "~" ends before it.
      {"a continuation mark at the cut", PicWriter()
                                             .Header(1, '3')
                                             .Text(5, 5, 4, 0, "1234567~")
                                             .Continuation("~~~~~~~~~~~~~~~~")
                                             .Continuation("X")},
      // Version 0: coordinates moved by the sheet origin, the old kind-100 layout.
      {"old version", PicWriter()
                          .Header(3, '0', 1, 'A')
                          .Element(400, 200, 9, 500, 300, 1, 2, 3)
                          .Text(400, 200, 100, -13, "AB|~")
                          .Element(0, 0, 0, 5, 6, 7, 8, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawing read = ReadDrawing(AsBytes(c.file.Bytes()));
    EXPECT_EQ(AsString(EncodeDrawing(read)), c.file.Bytes());
  }
}

TEST_F(WriterTest, RefusesWhatNoFileGivesBeforeWritingAnything) {
  const auto text = [](std::int16_t kind, std::string t) {
    DrawingRow row;
    row.columns[2] = kind;
    row.text = std::move(t);
    return row;
  };
  struct Case {
    std::string name;
    DrawingHeader header;
    std::vector<DrawingRow> rows;
    int code;
    std::int32_t row;
    std::string reason;
  };
  DrawingRow column8;
  column8.columns[8] = 1;
  DrawingRow textColumn6 = text(4, "A");
  textColumn6.columns[6] = 1;
  DrawingRow kind100Column5 = text(100, "A");
  kind100Column5.columns[3] = 10;
  DrawingRow oldWord = text(100, "A");
  oldWord.columns[3] = 8;
  oldWord.columns[5] = 7;
  // Column 5 of kind 100 in version 0: column 3 less 1.
  const auto old100 = [&](std::string t) {
    DrawingRow row = text(100, std::move(t));
    row.columns[5] = -1;
    return row;
  };
  DrawingRow kind0 = text(0, "");
  kind0.columns[0] = 1;
  const DrawingHeader v3 = HeaderFor('3', 'A', 1);
  const DrawingHeader v0 = HeaderFor('0', 'A', 1);
  DrawingHeader badLetter = v3;
  badLetter.sheetLetter = "C";
  DrawingHeader badVersion = v3;
  badVersion.formatVersion = 2;
  const Case cases[] = {
      {"count", HeaderFor('3', 'A', 2), {text(1, "")}, 5, 0, "element count 2"},
      {"sheet letter", badLetter, {text(1, "")}, 5, 0, "sheet letter"},
      {"format version", badVersion, {text(1, "")}, 5, 0, "format version"},
      {"column 8", v3, {column8}, 5, 1, "column 8"},
      {"text element column", v3, {textColumn6}, 5, 1, "column 6 of a text element"},
      {"kind-100 column 5", v3, {kind100Column5}, 5, 1, "column 5"},
      {"text on a line", v3, {text(1, "A")}, 5, 1, "kind 1"},
      {"empty text", v3, {text(4, "")}, 5, 1, "empty text"},
      {"blank mark", v3, {text(4, "A|B")}, 5, 1, "\"|\""},
      {"all continuation marks", v3, {text(100, std::string(20, '~'))}, 5, 1, "all \"~\""},
      {"longest text", v3, {text(4, std::string(32768, 'x'))}, 14, 1, "32767 bytes"},
      {"old packed word", v0, {oldWord}, 5, 1, "bits 3 to 5"},
      {"old text length", v0, {old100("123456789")}, 5, 1, "8 bytes"},
      {"old text blank", v0, {old100("AB ")}, 5, 1, "blank"},
      {"kind 0 moved", v0, {kind0}, 5, 1, "(0, 0)"},
  };
  PicWriter().Header(0, '3').WriteTo(dir_.File("KEEP.pic"));
  const std::string kept = dir_.Read("KEEP.pic");
  const auto listing = fixture::TreeListing(dir_.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing drawing;
    drawing.header = c.header;
    drawing.rows = c.rows;
    ExpectWriteError([&] { WriteDrawing(dir_.File("NEW.pic"), drawing); }, c.code, c.row, c.reason);
    ExpectWriteError([&] { WriteDrawing(dir_.File("KEEP.pic"), drawing); }, c.code, c.row,
                     c.reason);
    ExpectWriteError([&] { EncodeDrawing(drawing); }, c.code, c.row, c.reason);
  }
  Drawing tooMany;
  tooMany.header = HeaderFor('3', 'A', 32767);
  tooMany.rows.resize(32768);
  ExpectWriteError([&] { WriteDrawing(dir_.File("NEW.pic"), tooMany); }, 6, 0, "32767 elements");
  EXPECT_EQ(fixture::TreeListing(dir_.Path()), listing);
  EXPECT_EQ(dir_.Read("KEEP.pic"), kept);

  // The largest drawing is written.
  tooMany.rows.resize(32767);
  for (DrawingRow& row : tooMany.rows) row.columns[2] = 1;
  WriteDrawing(dir_.File("NEW.pic"), tooMany);
  EXPECT_EQ(ReadDrawing(dir_.File("NEW.pic")).rows.size(), 32767u);
}

TEST_F(WriterTest, ReplacesAFileWholeAndTouchesNoOther) {
  Drawing drawing;
  drawing.header = HeaderFor('3', 'B', 1);
  drawing.rows.push_back(DrawingRow{{1, 2, 1, 3, 4, 0, 0, 0, 0}, ""});
  const std::string bytes = AsString(EncodeDrawing(drawing));

  // A new file gets the mode that the umask gives; a replaced one keeps its permission bits.
  const mode_t umaskBefore = umask(027);
  WriteDrawing(dir_.File("NEW.pic"), drawing);
  umask(umaskBefore);
  struct stat status;
  ASSERT_EQ(stat(dir_.File("NEW.pic").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  dir_.Write("OLD.pic", "old bytes");
  ASSERT_EQ(chmod(dir_.File("OLD.pic").c_str(), 0604), 0);
  WriteDrawing(dir_.File("OLD.pic"), drawing);
  EXPECT_EQ(dir_.Read("OLD.pic"), bytes);
  ASSERT_EQ(stat(dir_.File("OLD.pic").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0604u);
  // A second name of the replaced file keeps the old content: the name gets a new file.
  dir_.Write("A.pic", "linked");
  ASSERT_EQ(link(dir_.File("A.pic").c_str(), dir_.File("B.pic").c_str()), 0);
  WriteDrawing(dir_.File("A.pic"), drawing);
  EXPECT_EQ(dir_.Read("B.pic"), "linked");
  EXPECT_EQ(dir_.Read("A.pic"), bytes);

  // Nothing but regular files is replaced: a symbolic link (and the file it names), a
  // directory; a missing directory is 76.
  dir_.Write("TARGET.pic", "target");
  ASSERT_EQ(symlink("TARGET.pic", dir_.File("LINK.pic").c_str()), 0);
  ASSERT_EQ(mkdir(dir_.File("DIR.pic").c_str(), 0755), 0);
  const auto listing = fixture::TreeListing(dir_.Path());
  ExpectWriteError([&] { WriteDrawing(dir_.File("LINK.pic"), drawing); }, 75, 0, "LINK.pic");
  ExpectWriteError([&] { WriteDrawing(dir_.File("DIR.pic"), drawing); }, 75, 0, "DIR.pic");
  ExpectWriteError([&] { WriteDrawing(dir_.File("NODIR/X.pic"), drawing); }, 76, 0, "NODIR");
  ExpectWriteError([&] { WriteDrawing(dir_.Path() + "/", drawing); }, 64, 0, "");
  ExpectWriteError([&] { WriteDrawing("", drawing); }, 64, 0, "");

  // A write or a sync that fails leaves the file as it was and no temporary file behind.
  platform::InjectFault({platform::FaultOperation::kWrite, 0, ENOSPC, 0, 1});
  ExpectWriteError([&] { WriteDrawing(dir_.File("TARGET.pic"), drawing); }, 61, 0, "Disk full");
  platform::InjectFault({platform::FaultOperation::kClose, 0, EIO, 0, 1});
  ExpectWriteError([&] { WriteDrawing(dir_.File("TARGET.pic"), drawing); }, 25, 0, "Device fault");
  EXPECT_EQ(fixture::TreeListing(dir_.Path()), listing);
  EXPECT_EQ(dir_.Read("TARGET.pic"), "target");
}

TEST_F(WriterTest, RespectsPermissions) {
  if (geteuid() == 0) GTEST_SKIP() << "root is not held to file permissions";
  Drawing drawing;
  dir_.Write("RO.pic", "read only");
  ASSERT_EQ(chmod(dir_.File("RO.pic").c_str(), 0444), 0);
  ExpectWriteError([&] { WriteDrawing(dir_.File("RO.pic"), drawing); }, 75, 0, "RO.pic");
  ASSERT_EQ(mkdir(dir_.File("locked").c_str(), 0555), 0);
  ExpectWriteError([&] { WriteDrawing(dir_.File("locked/N.pic"), drawing); }, 75, 0, "N.pic");
  EXPECT_EQ(dir_.Read("RO.pic"), "read only");
  chmod(dir_.File("locked").c_str(), 0755);
}

}  // namespace
}  // namespace piclib
