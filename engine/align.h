// The offset search of --align: the translation of OLD that makes the most elements the
// same.
#pragma once

#include <cstdint>

#include "engine/compare.h"
#include "engine/element.h"

namespace engine {

// Samples of the search, fixed so that the same drawings give the same offset everywhere.
inline constexpr int kVoteSamples = 64;        // elements whose pairs propose offsets
inline constexpr int kScoredCandidates = 128;  // proposals scored on a larger sample
inline constexpr int kScoreSamples = 256;      // elements of that sample
inline constexpr int kCountedCandidates = 16;  // best scored proposals counted in full

// Whether offset A goes before offset B when both make as many same pairs: the zero offset,
// then the smallest |x| + |y|, then the smallest |x|, the smallest x, the smallest y.
bool PreferredOffset(const Offset& a, const Offset& b);

// The translation (added to OLD's coordinates) that makes the most same pairs under MATCH
// and TOLERANCE (CountSamePairs), ties by PreferredOffset.
//
// Rows: every row pair of equal shape proposes the offset of its first points (with no
// tolerance, only when its second points agree), and the proposals made by most rows are
// counted in full.
//
// Elements: each of kVoteSamples elements of the smaller drawing, taken by a fixed
// pseudo-random sequence, proposes the offset to every element of the other drawing of its
// shape (elements equal apart from their coordinates); each proposal's votes are the
// sampled elements that propose it. The kScoredCandidates proposals with the most votes are
// scored by how many of kScoreSamples sampled elements they make the same as some element;
// the kCountedCandidates best, and the zero offset, are counted in full. An offset that
// makes a quarter of the smaller drawing's elements the same is proposed unless none of the
// vote samples is among those elements (a chance below (3/4)^64). The cost is
// O(kVoteSamples * n) for the proposals, however many elements share a shape, plus
// O(kScoredCandidates * kScoreSamples) and kCountedCandidates + 1 counts of O(n) each.
Offset FindOffset(const IndexedDrawings& indexed, MatchMode match, std::int32_t tolerance);

}  // namespace engine
