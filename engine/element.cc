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
// cleared, and the text.
struct ShapeKey {
  std::array<std::int16_t, 8> columns{};
  std::string_view text;
  bool operator==(const ShapeKey&) const = default;
};

std::uint64_t HashOf(const ShapeKey& key) {
  std::uint64_t h = std::hash<std::string_view>()(key.text);
  for (std::int16_t c : key.columns) h = Mix(h ^ static_cast<std::uint16_t>(c));
  return h;
}

using ShapeMap = FlatMap<ShapeKey, std::int32_t>;

Element MakeElement(const piclib::DrawingRow& row, ShapeMap& shapes) {
  Element element;
  element.kindWord = row.columns[2];
  element.twoPoint = HasSecondPoint(element.kindWord);
  ShapeKey key;
  std::copy_n(row.columns.begin(), key.columns.size(), key.columns.begin());
  key.text = row.text;
  element.point[0] = row.columns[0];
  element.point[1] = row.columns[1];
  key.columns[0] = key.columns[1] = 0;
  if (element.twoPoint) {
    element.point[2] = row.columns[3];
    element.point[3] = row.columns[4];
    key.columns[3] = key.columns[4] = 0;
  }
  element.shape = shapes.Insert(key, static_cast<std::int32_t>(shapes.size())).first;
  return element;
}

}  // namespace

bool IsCoordinateColumn(int column, std::int16_t oldKindWord, std::int16_t newKindWord) {
  if (column == 0 || column == 1) return true;
  if (column == 3 || column == 4) return HasSecondPoint(oldKindWord) && HasSecondPoint(newKindWord);
  return false;
}

IndexedDrawings IndexElements(const piclib::Drawing& oldDrawing,
                              const piclib::Drawing& newDrawing) {
  IndexedDrawings indexed;
  ShapeMap shapes(oldDrawing.rows.size() + newDrawing.rows.size());
  indexed.oldElements.reserve(oldDrawing.rows.size());
  for (const piclib::DrawingRow& row : oldDrawing.rows) {
    indexed.oldElements.push_back(MakeElement(row, shapes));
  }
  indexed.newElements.reserve(newDrawing.rows.size());
  for (const piclib::DrawingRow& row : newDrawing.rows) {
    indexed.newElements.push_back(MakeElement(row, shapes));
  }
  indexed.shapeCount = static_cast<std::int32_t>(shapes.size());
  return indexed;
}

}  // namespace engine
