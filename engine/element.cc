#include "engine/element.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "engine/flat_map.h"
#include "engine/mix.h"
#include "piclib/picture_format.h"

namespace engine {
namespace {

// Whether KINDWORD (column 2) is of a two-point kind, whose columns 3 and 4 are the second
// point.
bool HasSecondPoint(std::int16_t kindWord) {
  return piclib::IsTwoPointKind(piclib::ElementKind(kindWord));
}

// What a row holds apart from its coordinates: columns 0 to 7 with the coordinate columns
// cleared, packed four to a word, and the text.
struct ShapeKey {
  std::uint64_t low = 0;   // columns 0 to 3
  std::uint64_t high = 0;  // columns 4 to 7
  std::string_view text;
  bool operator==(const ShapeKey&) const = default;
};

std::uint64_t HashOf(const ShapeKey& key) {
  const std::uint64_t h = Mix(key.low) ^ key.high;
  return key.text.empty() ? h : h ^ std::hash<std::string_view>()(key.text);
}

using ShapeMap = FlatMap<ShapeKey, std::int32_t>;

std::uint64_t Packed(const std::int16_t* columns) {
  std::uint64_t word = 0;
  for (int c = 3; c >= 0; --c) word = (word << 16) | static_cast<std::uint16_t>(columns[c]);
  return word;
}

// Rows of one shape often come one after another (a run of lines of one layer): the last
// key found is tried before the map.
struct ShapeIndex {
  ShapeMap shapes;
  ShapeKey lastKey;
  std::int32_t lastShape = -1;
};

Element MakeElement(const piclib::DrawingRow& row, ShapeIndex& index) {
  Element element;
  element.kindWord = row.columns[2];
  element.twoPoint = HasSecondPoint(element.kindWord);
  std::array<std::int16_t, 8> columns;
  std::copy_n(row.columns.begin(), columns.size(), columns.begin());
  element.point[0] = columns[0];
  element.point[1] = columns[1];
  columns[0] = columns[1] = 0;
  if (element.twoPoint) {
    element.point[2] = columns[3];
    element.point[3] = columns[4];
    columns[3] = columns[4] = 0;
  }
  const ShapeKey key{Packed(columns.data()), Packed(columns.data() + 4), row.text};
  if (index.lastShape < 0 || !(key == index.lastKey)) {
    index.lastShape =
        index.shapes.Insert(key, static_cast<std::int32_t>(index.shapes.size())).first;
    index.lastKey = key;
  }
  element.shape = index.lastShape;
  return element;
}

}  // namespace

bool IsCoordinateColumn(int column, std::int16_t oldKindWord, std::int16_t newKindWord) {
  if (column == 0 || column == 1) return true;
  if (column == 3 || column == 4) return HasSecondPoint(oldKindWord) && HasSecondPoint(newKindWord);
  return false;
}

IndexedDrawings IndexElements(const piclib::Drawing& oldDrawing, const piclib::Drawing& newDrawing,
                              bool places) {
  IndexedDrawings indexed;
  ShapeIndex shapes;
  indexed.oldElements.reserve(oldDrawing.rows.size());
  for (const piclib::DrawingRow& row : oldDrawing.rows) {
    indexed.oldElements.push_back(MakeElement(row, shapes));
  }
  indexed.newElements.reserve(newDrawing.rows.size());
  for (const piclib::DrawingRow& row : newDrawing.rows) {
    indexed.newElements.push_back(MakeElement(row, shapes));
  }
  indexed.shapeCount = static_cast<std::int32_t>(shapes.shapes.size());
  if (places) {
    indexed.newPlaces.Reserve(indexed.newElements.size());
    indexed.newPlaceOfRow.resize(indexed.newElements.size());
    for (std::size_t j = 0; j < indexed.newElements.size(); ++j) {
      const Element& e = indexed.newElements[j];
      const auto [id, added] =
          indexed.newPlaces.Insert(PlaceOf(e.shape, e.point).value(),
                                   static_cast<std::int32_t>(indexed.newPlaceRows.size()));
      if (added) indexed.newPlaceRows.push_back(static_cast<std::int32_t>(j));
      indexed.newPlaceOfRow[j] = id;
    }
  }
  return indexed;
}

}  // namespace engine
