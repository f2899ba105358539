// The test-only picture-file writer: each record appended as its 16 bytes, words least
// significant byte first.
#include "testing/pic_writer.h"

#include <fstream>
#include <stdexcept>

namespace fixture {

void PicWriter::Word(std::int16_t w) {
  // Unsigned before the shift, so the high byte comes out without sign bits: -2 is 0xFFFE and is
  // stored as FE FF.
  auto u = static_cast<std::uint16_t>(w);
  bytes_.push_back(static_cast<char>(u & 0xFF));
  bytes_.push_back(static_cast<char>(u >> 8));
}

// Four words make bytes 0 to 7, the sheet letter is byte 8 and the version byte 10. The count is
// written as given and not checked against the records that follow.
PicWriter& PicWriter::Header(std::int16_t elementCount, char versionChar, std::int16_t yScaleCode,
                             char sheetLetter, std::int16_t headerWord2, std::int16_t headerWord3) {
  Word(elementCount);
  Word(yScaleCode);
  Word(headerWord2);
  Word(headerWord3);
  bytes_.push_back(sheetLetter);
  bytes_.push_back('\0');
  bytes_.push_back(versionChar);
  bytes_.append(5, '\0');
  return *this;
}

PicWriter& PicWriter::Element(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3,
                              std::int16_t w4, std::int16_t w5, std::int16_t w6, std::int16_t w7) {
  for (std::int16_t w : {w0, w1, w2, w3, w4, w5, w6, w7}) Word(w);
  return *this;
}

PicWriter& PicWriter::Text(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3,
                           std::string_view tail) {
  // Tested before anything is appended, so a refused call leaves the bytes as they were. A longer
  // tail would also make the unsigned 8 - size wrap.
  if (tail.size() > 8) throw std::invalid_argument("tail text longer than 8 bytes");
  for (std::int16_t w : {w0, w1, w2, w3}) Word(w);
  bytes_.append(tail);
  bytes_.append(8 - tail.size(), ' ');
  return *this;
}

PicWriter& PicWriter::Continuation(std::string_view text) {
  if (text.size() > 16) throw std::invalid_argument("continuation longer than 16 bytes");
  bytes_.append(text);
  bytes_.append(16 - text.size(), ' ');
  return *this;
}

PicWriter& PicWriter::Continuations(int length, char filler) {
  constexpr int kPerRecord = 15;
  while (length > 0) {
    // A length of 32 gives 15 bytes and "~", 15 bytes and "~", then 2 bytes padded with blanks. A
    // length of 30 gives two records, the second ending in a blank.
    const int piece = length < kPerRecord ? length : kPerRecord;
    length -= piece;
    Continuation(std::string(static_cast<std::size_t>(piece), filler) + (length > 0 ? "~" : ""));
  }
  return *this;
}

PicWriter& PicWriter::Raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

void PicWriter::WriteTo(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  // Catches a failed open too, since a stream that did not open stays failed through the write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace fixture
