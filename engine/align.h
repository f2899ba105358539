// The offset search of --align: the translation of OLD that makes the most elements the
// same, ties by one preference order.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/compare.h"
#include "engine/element.h"

namespace engine {

// The preference among offsets that make as many same pairs, as one number (smaller first):
// the zero offset, then the smallest |x| + |y|, the smallest |x|, the smallest x, the
// smallest y.
std::uint64_t OffsetPreference(const Offset& offset);

// Whether OFFSETPREFERENCE puts A before B.
bool PreferredOffset(const Offset& a, const Offset& b);

// The largest work of one search (proposed translations filed, look-ups and element visits
// of the full counts). Drawings that need more are answered with the best translation found
// so far, and the search says so.
inline constexpr std::int64_t kSearchWork = std::int64_t{1} << 28;

struct OffsetSearch {
  Offset offset;
  bool bounded = false;      // the work bound was reached: OFFSET may not be the best
  std::int64_t work = 0;     // as counted against kSearchWork
  std::int64_t counted = 0;  // translations counted in full
  // PlacesOfOld for OFFSET where the search made it (by elements without a tolerance), so
  // that the pairing need not; otherwise empty.
  std::vector<std::int32_t> placesOfOld;
};

// The translation (added to OLD's coordinates) that makes the most same pairs under MATCH
// and TOLERANCE (the count of CountSamePairs), ties by OffsetPreference: exact unless the
// result says it was bounded. The argument and the cost are in align.cc and picdiff(1).
OffsetSearch FindOffset(const IndexedDrawings& indexed, MatchMode match, std::int32_t tolerance);

}  // namespace engine
