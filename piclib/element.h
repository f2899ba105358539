// An element's eight words as the library keeps them: one row of nine signed 16-bit columns,
// and what the columns mean. Shared by the element table of the classic procedures and by the
// reader's drawings; includes nothing of the project.
#pragma once

#include <array>
#include <cstdint>

namespace piclib {

inline constexpr int kTableColumns = 9;

// Columns 0 and 1: first point; 2: kind word (low byte = kind); 3 and 4: second point of
// the two-point kinds 1, 2, 5 and 9. Column 8 is never read or written by the library.
using ElementRow = std::array<std::int16_t, kTableColumns>;

// The element kind of a kind word: its low byte.
constexpr std::int16_t ElementKind(std::int16_t kindWord) {
  return static_cast<std::int16_t>(kindWord & 0xFF);
}

// The two-point kinds carry a second point in columns 3 and 4.
constexpr bool IsTwoPointKind(std::int16_t kind) {
  return kind == 1 || kind == 2 || kind == 5 || kind == 9;
}

// Element kinds (the low byte of the kind word, column 2).
inline constexpr std::int16_t kEmptyKind = 0;
inline constexpr std::int16_t kTextKind = 4;  // the text element
inline constexpr std::int16_t kKind100 = 100;

// The text kinds carry a text: the text element and kind 100.
constexpr bool IsTextKind(std::int16_t kind) {
  return kind == kTextKind || kind == kKind100;
}

}  // namespace piclib
