// The drawings the tools read by name: bytes in memory read exactly as the reader reads a
// file of the same bytes (every row, text, header value, error number and record), against
// planted drawings and random ones; "-" and "/dev/null".
#include "toolkit/drawing_input.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/pic_writer.h"
#include "testing/temp_dir.h"

namespace toolkit {
namespace {

using fixture::PicWriter;

// What a read gave: every value of the drawing, or the error's code and record.
std::string Described(const piclib::Drawing& drawing) {
  const piclib::DrawingHeader& h = drawing.header;
  std::string text = std::to_string(h.elementCount) + " " + std::to_string(h.yScaleCode) + " " +
                     std::to_string(h.headerWord2) + " " + std::to_string(h.headerWord3) + " " +
                     h.sheetLetter + " " + std::to_string(h.sheetByte) + " " +
                     std::to_string(h.versionChar) + " " + std::to_string(h.formatVersion) + " " +
                     std::to_string(drawing.recordsNotInFile) + " " +
                     std::to_string(drawing.fileRecords) + "\n";
  for (const piclib::DrawingRow& row : drawing.rows) {
    for (std::int16_t cell : row.columns) text += std::to_string(cell) + " ";
    text += "[" + row.text + "]\n";
  }
  return text;
}

template <class Read>
std::string Outcome(Read read) {
  try {
    return Described(read());
  } catch (const piclib::ReadError& error) {
    return "error " + std::to_string(error.code()) + " at " + std::to_string(error.record()) +
           ": " + error.what();
  }
}

std::span<const std::byte> AsBytes(const std::string& bytes) {
  return std::as_bytes(std::span(bytes.data(), bytes.size()));
}

// BYTES read from memory and from a file named x.pic in DIR give the same outcome.
void ExpectSameAsFile(const fixture::TempDir& dir, const std::string& bytes) {
  dir.Write("x.pic", bytes);
  const std::string path = dir.File("x.pic");
  EXPECT_EQ(Outcome([&] { return ReadDrawingBytes(path, AsBytes(bytes)); }),
            Outcome([&] { return piclib::ReadDrawing(path); }))
      << bytes.size() << " bytes";
}

TEST(ReadDrawingBytesTest, ReadsPlantedDrawingsAsTheReaderReadsTheirFiles) {
  fixture::TempDir dir;
  const std::string drawings[] = {
      "",
      "\x05\x00",
      PicWriter().Header(0).Bytes(),
      PicWriter().Header(2, '3', 1, 'C').Element(1, 2, 1, 3, 4).Text(5, 6, 4, 0, "HI").Bytes(),
      // A text continued over records, kind 100 in both layouts, old versions shifted.
      PicWriter()
          .Header(2, '3')
          .Text(0, 0, 4, 0, "AB~")
          .Continuation("CD~")
          .Continuation("E")
          .Text(1, 1, 100, 9, "Q")
          .Bytes(),
      PicWriter().Header(2, '0').Element(400, 200, 1, 500, 300).Text(0, 0, 100, 64, "V").Bytes(),
      // Fewer records than the count, a partial last record, a blank continuation record.
      PicWriter().Header(5).Element(1, 1, 1).Bytes(),
      PicWriter().Header(2).Element(1, 1, 1).Raw("\x07\x00\x03").Bytes(),
      PicWriter().Header(2).Text(0, 0, 4, 0, "AB~").Continuation("").Element(1, 1, 1).Bytes(),
      // A text past 32767 bytes.
      PicWriter().Header(1).Text(0, 0, 4, 0, "X~").Continuations(33000, 'Z').Bytes(),
      PicWriter().Header(-3).Element(1, 1, 1).Bytes(),
  };
  for (const std::string& bytes : drawings) ExpectSameAsFile(dir, bytes);
}

TEST(ReadDrawingBytesTest, ReadsRandomBytesAsTheReaderReadsTheirFiles) {
  fixture::TempDir dir;
  std::mt19937 random(19);
  // Records drawn from few values, so that texts, continuation marks, blanks and the kinds
  // that carry texts come up often.
  const char pieces[] = {'\0', '\x01', '\x04', 'd', '~', ' ', 'A', '|', '3', '\xFF'};
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    const int records = static_cast<int>(random() % 12);
    bytes += static_cast<char>(random() % 10);
    bytes += '\0';
    for (int i = 2; i < 16 * records + static_cast<int>(random() % 16); ++i)
      bytes += pieces[random() % sizeof pieces];
    ExpectSameAsFile(dir, bytes);
  }
}

TEST(ReadNamedDrawingTest, ReadsStandardInputOnceAndDevNullAsEmpty) {
  int reads = 0;
  const std::string drawing = PicWriter().Header(1).Element(7, 8, 1).Bytes();
  StandardInput input([&] {
    ++reads;
    return drawing;
  });
  const piclib::Drawing first = ReadNamedDrawing("-", &input);
  const piclib::Drawing second = ReadNamedDrawing("-", &input);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(first.file, "-");
  ASSERT_EQ(second.rows.size(), 1u);
  EXPECT_EQ(second.rows[0].columns[0], 7);
  const piclib::Drawing empty = ReadNamedDrawing("/dev/null", &input);
  EXPECT_EQ(empty.file, "/dev/null");
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace toolkit
