// ASCII letter case: only the letters A to Z and a to z change case; every other byte (NUL,
// bytes above 0x7F) stays as it is, whatever the locale. Header-only; the DOS name rules use
// it, and so do the layers above.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// C made upper case when it is a letter a to z.
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Makes every letter a to z of TEXT upper case.
inline void MakeAsciiUpper(std::string& text) {
  for (char& c : text) c = AsciiUpper(c);
}

// Whether A and B have the same length and the same bytes once letters are of one case.
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Whether TEXT ends in SUFFIX, letters compared in either case.
constexpr bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace platform
