// The elements of two drawings in the form the comparison works on: each row's coordinates
// as wide integers, and an id for what the row holds apart from its coordinates, shared by
// the rows of both drawings that are equal apart from their coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/placed_map.h"
#include "piclib/reader.h"

namespace engine {

// Whether COLUMN is a coordinate of both elements of a pair whose kind words are given:
// columns 0 and 1 always, columns 3 and 4 when both kinds are two-point kinds.
bool IsCoordinateColumn(int column, std::int16_t oldKindWord, std::int16_t newKindWord);

struct Element {
  std::int32_t shape = 0;     // equal for elements equal apart from their coordinates
  std::int16_t kindWord = 0;  // column 2
  bool twoPoint = false;
  // x, y of the first point, then of the second point (0, 0 for one-point kinds, whose
  // columns 3 and 4 belong to the shape).
  std::array<std::int32_t, 4> point{};
};

struct IndexedDrawings {
  std::vector<Element> oldElements;  // [i] is row i + 1 of OLD
  std::vector<Element> newElements;
  std::int32_t shapeCount = 0;  // shapes are 0 to shapeCount - 1

  // NEW's distinct placed elements (shape and coordinates), for the comparison by elements:
  // an id for each, numbered in the order of their first rows.
  PlacedMap newPlaces;                      // to the id
  std::vector<std::int32_t> newPlaceOfRow;  // [j]: the id of NEW's row j + 1
  std::vector<std::int32_t> newPlaceRows;   // [id]: the index of the first row with it
};

// Gives every row of both drawings its Element, and files NEW's places when PLACES is set.
IndexedDrawings IndexElements(const piclib::Drawing& oldDrawing, const piclib::Drawing& newDrawing,
                              bool places);

}  // namespace engine
