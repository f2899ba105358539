// An element of OLD moved by an offset, and how far it then lies from an element of NEW.
#pragma once

#include <array>
#include <cstdint>

#include "engine/compare.h"
#include "engine/element.h"

namespace engine {

// OLD's coordinates with OFFSET added (the second point only for two-point kinds).
std::array<std::int32_t, 4> Shifted(const Element& oldElement, const Offset& offset);

// The largest difference of one coordinate between OLD moved by OFFSET and NEW, for
// elements of the same shape.
std::int64_t Distance(const Element& oldElement, const Offset& offset, const Element& newElement);

// Whether OLD moved by OFFSET and NEW are the same element within TOLERANCE.
bool SameElement(const Element& oldElement, const Offset& offset, const Element& newElement,
                 std::int32_t tolerance);

}  // namespace engine
