// The comparison of two drawings read by the reader: which elements are the same, which
// changed, which were removed from OLD or added in NEW, under a pairing mode, a coordinate
// tolerance and an optional translation of OLD found by alignment. The comparison engine's
// public header (installed as drawcmp/engine/compare.h). A call works only with what it is
// handed and what it makes, so calls on several threads at once need no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "piclib/reader.h"

namespace engine {

enum class MatchMode : std::uint8_t {
  kElements,  // pairs found without regard to row order (the default)
  kRows,      // row i of OLD with row i of NEW
};

struct DiffOptions {
  MatchMode match = MatchMode::kElements;
  std::int32_t tolerance = 0;  // largest coordinate difference of the same element
  bool align = false;          // find the translation of OLD that makes the most pairs same
};

// Added to OLD's coordinates before comparing (wide arithmetic, no 16-bit wrap).
struct Offset {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

enum class Change : std::uint8_t { kSame, kRemoved, kAdded, kChanged };

struct Difference {
  Change change = Change::kSame;
  std::int32_t oldRow = 0;          // 1-based row of OLD; 0 for an added element
  std::int32_t newRow = 0;          // 1-based row of NEW; 0 for a removed element
  std::vector<int> changedColumns;  // kChanged: columns 0 to 7 that differ, ascending
  bool textChanged = false;         // kChanged
};

struct Counts {
  std::int64_t same = 0;
  std::int64_t changed = 0;
  std::int64_t removed = 0;
  std::int64_t added = 0;
};

struct DiffResult {
  Offset offset;
  // The offset search stopped at its work bound (FindOffset in engine/align.h): OFFSET is the
  // best it found, not necessarily the best there is.
  bool offsetBounded = false;
  std::vector<Difference> same;  // the same pairs (change kSame), in OLD row order
  // Removed and changed elements in OLD row order, then added elements in NEW row order.
  std::vector<Difference> differences;
  Counts counts;
  bool identical() const { return differences.empty(); }
};

// Compares OLD with NEW under OPTIONS. An element is a row's columns 0 to 7 and its text;
// its coordinates are columns 0 and 1, and columns 3 and 4 for the two-point kinds (low byte
// of the kind word 1, 2, 5, 9). Two elements are the same when their kind words, texts and
// other columns are equal and each coordinate of OLD, moved by the offset, lies within the
// tolerance of NEW's. With MatchMode::kRows row i pairs with row i; with kElements pairs are
// found regardless of row order: the same pairs first (as many as there can be, order
// kept where it can be), then pairs of the same kind word and first point, then pairs equal
// apart from their coordinates; those are changed. With OPTIONS.align the offset is the
// translation that makes the most same pairs (FindOffset in engine/align.h); else (0, 0).
DiffResult DiffDrawings(const piclib::Drawing& oldDrawing, const piclib::Drawing& newDrawing,
                        const DiffOptions& options);

// The columns 0 to 7 in which OLDROW and NEWROW differ, ascending: coordinates (of both
// rows' kinds) when OLD's, moved by OFFSET, lies more than TOLERANCE from NEW's, other
// columns when they are not equal.
std::vector<int> ChangedColumns(const piclib::DrawingRow& oldRow, const piclib::DrawingRow& newRow,
                                const Offset& offset, std::int32_t tolerance);

}  // namespace engine
