// Picture files: fixed 16-byte records, least significant byte first. Record 1 is the
// header; every later record is an element record or a continuation record. Each record is
// seen through three views of the same bytes: eight words, four words and an 8-character
// tail text (bytes 8 to 15), or one 16-character full text.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "piclib/picture_format.h"
#include "platform/files.h"

namespace piclib {

struct PicRecord {
  platform::RecordBytes bytes{};
};

// Word view: word INDEX (0 to 7), bytes 2i and 2i+1, low byte first.
inline std::int16_t RecordWord(const PicRecord& record, int index) {
  return static_cast<std::int16_t>(record.bytes[2 * index] | (record.bytes[2 * index + 1] << 8));
}

// Words FIRST to FIRST + 3 of the word view into CELLS[FIRST] onward (FIRST 0 or 4): on a
// little-endian machine one copy of eight bytes, the layout of the file.
template <class Cells>
inline void RecordWords(const PicRecord& record, int first, Cells& cells) {
  static_assert(sizeof(cells[0]) == 2);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&cells[static_cast<std::size_t>(first)], record.bytes.data() + 2 * first, 8);
  } else {
    for (int i = first; i < first + 4; ++i)
      cells[static_cast<std::size_t>(i)] = RecordWord(record, i);
  }
}

// Tail-text view: bytes 8 to 15 as stored.
inline std::string_view TailText(const PicRecord& record) {
  return {reinterpret_cast<const char*>(record.bytes.data()) + 8, 8};
}

// Full-text view: bytes 0 to 15 as stored.
inline std::string_view FullText(const PicRecord& record) {
  return {reinterpret_cast<const char*>(record.bytes.data()), 16};
}

// Record 1 of a picture file.
struct PicHeader {
  std::int16_t ElementCount = 0;  // records after the header, continuation records not counted
  std::int16_t YScaleCode = 0;    // 1: half scale in y
  std::int16_t HeaderWord2 = 0;
  std::int16_t HeaderWord3 = 0;
  unsigned char SheetLetter = 0;  // byte 8
  unsigned char VersionChar = 0;  // byte 10
};

void DecodeHeader(const PicRecord& record, PicHeader& header);

// The numeric value of VersionChar: a digit gives 0 to 9, any other byte 0.
void FormatVersion(const PicHeader& header, std::int16_t& version);

// The byte test of VersionChar: whether it is below LIMIT ('1' or '3') as a byte.
inline bool VersionCharBelow(const PicHeader& header, unsigned char limit) {
  return header.VersionChar < limit;
}

// The sheet origin offsets for files of format versions below 2: x 346; y 0.5 x 161 or
// 1.0 x 161 rounded to the nearest integer, ties to even: 80 when YSCALECODE is 1, else 161.
inline constexpr std::int16_t kSheetOriginX = 346;
void SheetOriginOffsets(const std::int16_t& yScaleCode, std::int16_t& xOffset,
                        std::int16_t& yOffset);

}  // namespace piclib
