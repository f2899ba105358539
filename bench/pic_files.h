// Picture files for the benchmarks and for bench/run: drawings of mixed kinds with continued
// texts, pairs of drawings that differ in a few elements, and symbol-library entries with a
// repeated block and substitution lines. Bytes are built record by record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

// Picture-file bytes: 16-byte records, words least significant byte first.
class PicBytes {
 public:
  // Record 1: ElementCount, YScaleCode 0, sheet letter A, VersionChar VERSIONCHAR.
  PicBytes& Header(std::int16_t elementCount, char versionChar);
  // An element record of eight words.
  PicBytes& Element(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3,
                    std::int16_t w4 = 0, std::int16_t w5 = 0, std::int16_t w6 = 0,
                    std::int16_t w7 = 0);
  // An element record of four words and a tail text of at most 8 bytes, blank-padded.
  PicBytes& Text(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3,
                 std::string_view tail);
  // A continuation record: at most 16 bytes of text, blank-padded.
  PicBytes& Continuation(std::string_view text);

  const std::string& Bytes() const { return bytes_; }

 private:
  void Word(std::int16_t w);
  void Padded(std::string_view text, std::size_t width);
  std::string bytes_;
};

// A drawing of ELEMENTS elements (format version 3): lines, boxes, circles, kind-5 and
// kind-9 elements, texts (every other one continued over one or two continuation records)
// and kind-100 elements. CHANGED gives the second drawing of a pair: the same drawing with
// three elements in its last quarter changed (a moved line, a reworded text, a kind-100
// packed word), so that a comparison reports three rows and `cmp` reads nearly all bytes.
std::string DrawingBytes(int elements, bool changed);

// A library entry (format version 3) of two blocks: a block of five element records
// (texts with markup letters and separators, the last the block-end text "p?") repeated
// three times with six substitution lines, a next-block marker, and a second block of four
// element records (one of kind 100) that ends the chain. VARIANT moves its coordinates so
// that entries differ.
std::string EntryBytes(int variant);

// Writes BYTES to PATH, replacing the file. False when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace bench
