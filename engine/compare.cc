/*
 * Works out which elements of two drawings are the same, changed, removed or added, and reports
 * them by row. Drawings equal row for row are answered at once; otherwise the rows become indexed
 * elements, a translation of OLD is searched for on request, and a Pairing is built by row number
 * or by place and likeness. The offset must be settled before the pairing, since both ways of
 * pairing and the column lists apply it. A last pass turns the zero-based indices of the Pairing
 * into one-based rows and counts.
 */
#include "engine/compare.h"

#include <algorithm>
#include <cstdlib>

#include "engine/align.h"
#include "engine/element.h"
#include "engine/pairing.h"
#include "engine/placement.h"

namespace engine {
namespace {

// The indices are zero-based; one is added because 0 in a row field means no row. Text is compared
// apart from the columns, so a pair can be changed with an empty column list.
Difference ChangedPair(const piclib::DrawingRow& oldRow, const piclib::DrawingRow& newRow,
                       std::int32_t oldIndex, std::int32_t newIndex, const Offset& offset,
                       std::int32_t tolerance) {
  Difference d;
  d.change = Change::kChanged;
  d.oldRow = oldIndex + 1;
  d.newRow = newIndex + 1;
  d.changedColumns = ChangedColumns(oldRow, newRow, offset, tolerance);
  d.textChanged = oldRow.text != newRow.text;
  return d;
}

Pairing PairRows(const IndexedDrawings& indexed, const Offset& offset, std::int32_t tolerance) {
  Pairing pairing = EmptyPairing(indexed);
  // Rows past the shorter drawing stay unpaired: with 2 rows in OLD and 3 in NEW, NEW's row 3 is
  // later reported as added.
  const std::size_t rows = std::min(indexed.oldElements.size(), indexed.newElements.size());
  for (std::size_t i = 0; i < rows; ++i) {
    pairing.newOfOld[i] = pairing.oldOfNew[i] = static_cast<std::int32_t>(i);
    pairing.same[i] =
        SameElement(indexed.oldElements[i], offset, indexed.newElements[i], tolerance);
  }
  return pairing;
}

// Whether OLD and NEW hold the same elements row for row (columns 0 to 7 and the text).
bool RowForRow(const piclib::Drawing& oldDrawing, const piclib::Drawing& newDrawing) {
  if (oldDrawing.rows.size() != newDrawing.rows.size()) return false;
  for (std::size_t i = 0; i < oldDrawing.rows.size(); ++i) {
    const piclib::DrawingRow& o = oldDrawing.rows[i];
    const piclib::DrawingRow& n = newDrawing.rows[i];
    // Stops before column 8, so drawings that differ only there still take the short way out.
    if (!std::equal(o.columns.begin(), o.columns.begin() + 8, n.columns.begin()) ||
        o.text != n.text) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<int> ChangedColumns(const piclib::DrawingRow& oldRow, const piclib::DrawingRow& newRow,
                                const Offset& offset, std::int32_t tolerance) {
  std::vector<int> columns;
  for (int c = 0; c < 8; ++c) {
    const std::int64_t o = oldRow.columns[c];
    const std::int64_t n = newRow.columns[c];
    bool differs = o != n;
    // Unless both rows are of two-point kinds, columns 3 and 4 are compared exactly, without
    // offset or tolerance.
    if (IsCoordinateColumn(c, oldRow.columns[2], newRow.columns[2])) {
      const std::int64_t shift = (c == 0 || c == 3) ? offset.x : offset.y;
      // The limit itself still counts as equal: 10 against 13 differs at tolerance 2 but not at 3.
      // The 64-bit sum cannot overflow, whatever the offset.
      differs = std::abs(o + shift - n) > tolerance;
    }
    if (differs) columns.push_back(c);
  }
  return columns;
}

DiffResult DiffDrawings(const piclib::Drawing& oldDrawing, const piclib::Drawing& newDrawing,
                        const DiffOptions& options) {
  DiffResult result;
  // Drawings equal row for row pair row with row in every mode (the order-preserving pass
  // pairs their common start), and no translation gives more same pairs than all of them,
  // the zero offset first: the pairing and the search have nothing to find.
  if (RowForRow(oldDrawing, newDrawing)) {
    // The new entries already have change kSame by default, so just their row numbers are filled
    // in.
    result.same.resize(oldDrawing.rows.size());
    for (std::size_t i = 0; i < result.same.size(); ++i) {
      result.same[i].oldRow = result.same[i].newRow = static_cast<std::int32_t>(i) + 1;
    }
    result.counts.same = static_cast<std::int64_t>(result.same.size());
    return result;
  }
  const IndexedDrawings indexed =
      IndexElements(oldDrawing, newDrawing, options.match == MatchMode::kElements);
  OffsetSearch search;
  if (options.align) {
    search = FindOffset(indexed, options.match, options.tolerance);
    result.offset = search.offset;
    result.offsetBounded = search.bounded;
  }

  Pairing pairing;
  if (options.match == MatchMode::kRows) {
    pairing = PairRows(indexed, result.offset, options.tolerance);
  } else {
    pairing = EmptyPairing(indexed);
    // Places left by the search are reused. Without align no search ran, and they are worked out
    // here for the zero offset.
    if (search.placesOfOld.empty()) PlacesOfOld(indexed, result.offset, search.placesOfOld);
    PairSamePlaces(indexed, search.placesOfOld, result.offset, options.tolerance, true, pairing);
    PairChangedElements(indexed, result.offset, options.tolerance, pairing);
  }

  // Each same pair uses one row of OLD and one of NEW, hence twice the count below. The reserve is
  // an upper bound, as a changed pair also uses two rows but makes one entry.
  const auto sameCount =
      static_cast<std::size_t>(std::count(pairing.same.begin(), pairing.same.end(), true));
  result.same.reserve(sameCount);
  result.differences.reserve(pairing.newOfOld.size() + pairing.oldOfNew.size() - 2 * sameCount);
  for (std::size_t i = 0; i < pairing.newOfOld.size(); ++i) {
    const std::int32_t oldIndex = static_cast<std::int32_t>(i);
    const std::int32_t newIndex = pairing.newOfOld[i];
    if (newIndex < 0) {
      Difference d;
      d.change = Change::kRemoved;
      d.oldRow = oldIndex + 1;
      result.differences.push_back(std::move(d));
      ++result.counts.removed;
    } else if (pairing.same[i]) {
      Difference d;
      d.change = Change::kSame;
      d.oldRow = oldIndex + 1;
      d.newRow = newIndex + 1;
      result.same.push_back(std::move(d));
      ++result.counts.same;
    } else {
      result.differences.push_back(ChangedPair(oldDrawing.rows[i], newDrawing.rows[newIndex],
                                               oldIndex, newIndex, result.offset,
                                               options.tolerance));
      ++result.counts.changed;
    }
  }
  // Paired rows of NEW were reported in the pass over OLD, so what remains is added, after the
  // other differences and in NEW row order.
  for (std::size_t j = 0; j < pairing.oldOfNew.size(); ++j) {
    if (pairing.oldOfNew[j] >= 0) continue;
    Difference d;
    d.change = Change::kAdded;
    d.newRow = static_cast<std::int32_t>(j) + 1;
    result.differences.push_back(std::move(d));
    ++result.counts.added;
  }
  return result;
}

}  // namespace engine
