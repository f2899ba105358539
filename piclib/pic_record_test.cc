// Record views, header decoding, the format version tests and the sheet origin offsets.
#include "piclib/pic_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "testing/pic_writer.h"

namespace piclib {
namespace {

using namespace std::string_literals;

// The first 16 bytes of BYTES as a record.
PicRecord RecordOf(const std::string& bytes) {
  // BYTES must hold at least 16 bytes, because copy_n does not check the length; anything after
  // the first record is ignored.
  PicRecord record;
  std::copy_n(bytes.begin(), kRecordLength, record.bytes.begin());
  return record;
}

TEST(RecordViews, OverlayTheSameSixteenBytes) {
  // The negative values show that the high byte carries the sign, and word 7, which the writer was
  // not given, must read as 0.
  PicRecord words = RecordOf(fixture::PicWriter().Element(1, -1, 0x0104, 32767, -32768).Bytes());
  EXPECT_EQ(RecordWord(words, 0), 1);
  EXPECT_EQ(RecordWord(words, 1), -1);
  EXPECT_EQ(RecordWord(words, 2), 0x0104);
  EXPECT_EQ(RecordWord(words, 3), 32767);
  EXPECT_EQ(RecordWord(words, 4), -32768);
  EXPECT_EQ(RecordWord(words, 7), 0);

  // The s suffix keeps the NUL inside the text, where a plain literal would end. Word 0x4241 is
  // stored as 41 42, so the full text begins with "AB", and the four given characters are padded
  // with blanks to eight.
  PicRecord text = RecordOf(fixture::PicWriter().Text(0x4241, 0, 4, 0, "HI\0~"s).Bytes());
  EXPECT_EQ(RecordWord(text, 0), 0x4241);
  EXPECT_EQ(TailText(text), "HI\0~    "s);
  EXPECT_EQ(FullText(text), "AB\0\0\x04\0\0\0HI\0~    "s);
  // 'H' is 0x48 and 'I' is 0x49; with the low byte first they make 0x4948.
  EXPECT_EQ(RecordWord(text, 4), 0x4948) << "the tail text read as words, low byte first";
}

TEST(DecodeHeader, ReadsTheFieldsAtTheirOffsets) {
  struct Case {
    fixture::PicWriter writer;
    PicHeader expected;
  };
  // The writer takes the version before the scale code and the sheet letter before the last two
  // words, while PicHeader lists its fields in record order. The raw literal is split after \x08
  // because the 'E' that follows would otherwise be read as another hex digit.
  const Case cases[] = {
      {fixture::PicWriter().Header(3, '2', 1, 'C', 77, -9), {3, 1, 77, -9, 'C', '2'}},
      {fixture::PicWriter().Header(-1, 'A', -32768, 'a', 32767, 0),
       {-1, -32768, 32767, 0, 'a', 'A'}},
      {fixture::PicWriter().Header(500, '\0', 0, '\xC4'), {500, 0, 0, 0, 0xC4, 0}},
      {fixture::PicWriter().Raw(std::string(16, '\0')), {0, 0, 0, 0, 0, 0}},
      // Bytes 9 and 11 to 15 are not read.
      {fixture::PicWriter().Raw("\x01\x02\x03\x04\x05\x06\x07\x08"
                                "EX1yyyyy"),
       {0x0201, 0x0403, 0x0605, 0x0807, 'E', '1'}},
  };
  for (const Case& c : cases) {
    PicHeader header;
    // 999 matches no expected count, so a DecodeHeader that left the field alone would fail.
    header.ElementCount = 999;
    DecodeHeader(RecordOf(c.writer.Bytes()), header);
    EXPECT_EQ(header.ElementCount, c.expected.ElementCount);
    EXPECT_EQ(header.YScaleCode, c.expected.YScaleCode);
    EXPECT_EQ(header.HeaderWord2, c.expected.HeaderWord2);
    EXPECT_EQ(header.HeaderWord3, c.expected.HeaderWord3);
    EXPECT_EQ(header.SheetLetter, c.expected.SheetLetter);
    EXPECT_EQ(header.VersionChar, c.expected.VersionChar);
  }
}

TEST(FormatVersion, DigitsByValueOthersAsZeroWhileTheByteTestsSeeTheByte) {
  struct Case {
    unsigned char versionChar;
    std::int16_t version;
    bool belowOne;
    bool belowThree;
  };
  // '/' and ':' are the bytes just below '0' and just above '9', which pins both ends of the digit
  // range. 0xB2 must compare as unsigned: as a signed char it would be negative and fall below
  // '1'.
  const Case cases[] = {
      {'0', 0, true, true},    {'1', 1, false, true},  {'2', 2, false, true},
      {'3', 3, false, false},  {'9', 9, false, false}, {'A', 0, false, false},
      {'z', 0, false, false},  {' ', 0, true, true},   {'\0', 0, true, true},
      {'/', 0, true, true},    {':', 0, false, false}, {'+', 0, true, true},
      {0xB2, 0, false, false},
  };
  for (const Case& c : cases) {
    PicHeader header;
    header.VersionChar = c.versionChar;
    // Starting at -1 shows that a non-digit has 0 written to the result, not merely left there.
    std::int16_t version = -1;
    FormatVersion(header, version);
    EXPECT_EQ(version, c.version) << int{c.versionChar};
    EXPECT_EQ(VersionCharBelow(header, '1'), c.belowOne) << int{c.versionChar};
    EXPECT_EQ(VersionCharBelow(header, '3'), c.belowThree) << int{c.versionChar};
  }
}

TEST(SheetOriginOffsets, HalfScaleRoundsTheTieToEven) {
  struct Case {
    std::int16_t yScaleCode;
    std::int16_t yOffset;
  };
  // 257 has the low byte 1, so it would give 80 if only that byte were compared; the whole word
  // must equal 1. For code 1, 0.5 x 161 is 80.5, and the tie goes to the even 80.
  const Case cases[] = {{1, 80}, {0, 161}, {2, 161}, {-1, 161}, {257, 161}};
  for (const Case& c : cases) {
    std::int16_t x = 0;
    std::int16_t y = 0;
    SheetOriginOffsets(c.yScaleCode, x, y);
    EXPECT_EQ(x, 346) << c.yScaleCode;
    EXPECT_EQ(y, c.yOffset) << c.yScaleCode;
  }
}

}  // namespace
}  // namespace piclib
