// Picture files for the benchmarks and for bench/run: drawings of mixed kinds with continued
// texts, pairs of drawings that differ in a few elements, and symbol-library entries with a
// repeated block and substitution lines, built with the project's picture-file writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "testing/pic_writer.h"

namespace bench {

using PicBytes = fixture::PicWriter;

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
