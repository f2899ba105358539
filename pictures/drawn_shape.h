// What a picture draws for an element, the same in every picture format: the two-point kinds
// a segment from the first point to the second, the text kinds their text at the first point
// (an empty text a marker), every other kind a marker at the first point.
#pragma once

#include <cstdint>

#include "piclib/element_table.h"
#include "piclib/picture_format.h"
#include "piclib/reader.h"

namespace pictures {

enum class DrawnShape : std::uint8_t { kSegment, kText, kMarker };

inline DrawnShape DrawnShapeOf(const piclib::DrawingRow& row) {
  const std::int16_t kind = piclib::ElementKind(row.columns[2]);
  if (piclib::IsTwoPointKind(kind)) return DrawnShape::kSegment;
  if (piclib::IsTextKind(kind) && !row.text.empty()) return DrawnShape::kText;
  return DrawnShape::kMarker;
}

}  // namespace pictures
