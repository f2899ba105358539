// The elements of two drawings in the form the comparison works on: each row's coordinates
// as wide integers, and an id for what the row holds apart from its coordinates, shared by
// the rows of both drawings that are equal apart from their coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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
};

// Gives every row of both drawings its Element.
IndexedDrawings IndexElements(const piclib::Drawing& oldDrawing, const piclib::Drawing& newDrawing);

}  // namespace engine
