/*
 * Moves an element of OLD by an offset and measures how far it then lies from one of NEW, as the
 * largest of the four coordinate differences; SameElement also requires equal shapes.
 */
#include "engine/placement.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

std::array<std::int32_t, 4> Shifted(const Element& oldElement, const Offset& offset) {
  std::array<std::int32_t, 4> point = oldElement.point;
  point[0] += offset.x;
  point[1] += offset.y;
  // A one-point kind keeps its second pair as stored, so the offset cannot appear there as a
  // difference.
  if (oldElement.twoPoint) {
    point[2] += offset.x;
    point[3] += offset.y;
  }
  return point;
}

std::int64_t Distance(const Element& oldElement, const Offset& offset, const Element& newElement) {
  const std::array<std::int32_t, 4> point = Shifted(oldElement, offset);
  std::int64_t largest = 0;
  for (std::size_t i = 0; i < point.size(); ++i) {
    largest =
        std::max(largest, std::abs(static_cast<std::int64_t>(point[i]) - newElement.point[i]));
  }
  return largest;
}

bool SameElement(const Element& oldElement, const Offset& offset, const Element& newElement,
                 std::int32_t tolerance) {
  return oldElement.shape == newElement.shape &&
         Distance(oldElement, offset, newElement) <= tolerance;
}

}  // namespace engine
