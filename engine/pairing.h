// The pairing steps of the comparison by elements, and the count of same pairs that the
// offset search maximises.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/compare.h"
#include "engine/element.h"

namespace engine {

struct Pairing {
  std::vector<std::int32_t> newOfOld;  // index of OLD's partner in NEW, or -1
  std::vector<std::int32_t> oldOfNew;  // index of NEW's partner in OLD, or -1
  std::vector<bool> same;              // per OLD index: its pair is the same element
};

// A pairing with nothing paired, for drawings of the sizes of INDEXED.
Pairing EmptyPairing(const IndexedDrawings& indexed);

// Step 1: the same pairs. Exactly equal elements (after OFFSET) are paired as many as there
// can be: with ORDERPASS the order-preserving pass first, then, for each value, the
// remaining rows of OLD in row order with the lowest remaining rows of NEW. With a
// TOLERANCE above 0, each OLD element still left, in row order, then takes the nearest NEW
// element still left that is the same within the tolerance (ties to the lowest row).
// Returns the number of pairs made.
std::int64_t PairSameElements(const IndexedDrawings& indexed, const Offset& offset,
                              std::int32_t tolerance, bool orderPass, Pairing& pairing);

// For each OLD element moved by OFFSET, the id of its equal among NEW's places
// (IndexedDrawings::newPlaces), or the number of places where it has none.
void PlacesOfOld(const IndexedDrawings& indexed, const Offset& offset,
                 std::vector<std::int32_t>& places);

// PairSameElements with PLACES from PlacesOfOld for OFFSET.
std::int64_t PairSamePlaces(const IndexedDrawings& indexed, const std::vector<std::int32_t>& places,
                            const Offset& offset, std::int32_t tolerance, bool orderPass,
                            Pairing& pairing);

// Steps 2 and 3: of the elements left, pairs of the same kind word and the same first point
// within TOLERANCE (nearest first, then the lowest row), then pairs equal apart from their
// coordinates (the lowest row), each OLD element in row order. These pairs are changed.
void PairChangedElements(const IndexedDrawings& indexed, const Offset& offset,
                         std::int32_t tolerance, Pairing& pairing);

// The number of same pairs under OFFSET: row with row for MatchMode::kRows; otherwise step
// 1, the order-preserving pass only with a TOLERANCE: exact pairs are as many without it,
// but which elements it leaves decides the pairs within the tolerance.
std::int64_t CountSamePairs(const IndexedDrawings& indexed, MatchMode match, const Offset& offset,
                            std::int32_t tolerance);

}  // namespace engine
