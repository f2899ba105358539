// A writer of picture files for test fixtures, the example drawings and the benchmarks:
// builds the bytes record by record (16-byte records, words least significant byte first).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fixture {

// The packed word (column 3) of a kind-100 element: the quantity from bit 6 on, a 3-bit code
// in bits 0 to 2.
constexpr std::int16_t Kind100Word(int quantity, int code) {
  return static_cast<std::int16_t>(quantity * 64 + code);
}

class PicWriter {
 public:
  // Record 1. Bytes 9 and 11 to 15 are zero.
  PicWriter& Header(std::int16_t elementCount, char versionChar = '2', std::int16_t yScaleCode = 0,
                    char sheetLetter = 'A', std::int16_t headerWord2 = 0,
                    std::int16_t headerWord3 = 0);
  // An element record of eight words.
  PicWriter& Element(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3 = 0,
                     std::int16_t w4 = 0, std::int16_t w5 = 0, std::int16_t w6 = 0,
                     std::int16_t w7 = 0);
  // An element record of four words and a tail text of at most 8 bytes, blank-padded.
  PicWriter& Text(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3,
                  std::string_view tail);
  // A continuation record: at most 16 bytes of text, blank-padded.
  PicWriter& Continuation(std::string_view text);
  // Continuation records that carry LENGTH bytes of FILLER in all, 15 to a record, every
  // record but the last ending in the continuation mark "~"; none for a LENGTH of 0 or less.
  PicWriter& Continuations(int length, char filler);
  // Raw bytes appended as they are (a short last record, say).
  PicWriter& Raw(std::string_view bytes);

  const std::string& Bytes() const { return bytes_; }
  // Writes the bytes to PATH, replacing the file.
  void WriteTo(const std::string& path) const;

 private:
  void Word(std::int16_t w);
  std::string bytes_;
};

}  // namespace fixture
