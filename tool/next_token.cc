// The command-tail tokenizer: words separated by blanks and commas, within the first 80
// characters of the text.
#include "tool/next_token.h"

#include <string_view>

#include "errtrap/text.h"

namespace tool {
namespace {

constexpr std::int16_t kLimit = 80;

// The character at 1-based POSITION, or the empty text when POSITION lies past the end.
std::string_view CharacterAt(const std::string& text, std::int16_t position) {
  if (position < 1 || static_cast<std::size_t>(position) > text.size()) return {};
  return std::string_view(text).substr(static_cast<std::size_t>(position) - 1, 1);
}

// The empty text is no separator.
bool IsSeparator(std::string_view character) {
  return character == " " || character == ",";
}

}  // namespace

// A position outside 1 to 81 would have the word scan start before the text or the token
// have a negative length; such a call gives the empty token and leaves POSITION as it is.
void NextToken(std::int16_t& position, const std::string& text, std::string& token) {
  if (position < 1 || position > kLimit + 1) {
    token.clear();
    return;
  }
  std::string_view current;
  const std::int16_t start = position;

  // The current character starts empty, so at least one character is read when the scan
  // begins at 80 or below.
  while (!IsSeparator(current) && position <= kLimit) {
    current = CharacterAt(text, position);
    ++position;
  }
  --position;
  // A scan that ran to the limit, or stopped at a separator in position 80, takes the
  // character in position 80 into the token.
  std::int16_t end = position;
  if (end == kLimit) end = kLimit + 1;

  token.clear();
  const auto first = static_cast<std::size_t>(start) - 1;
  if (first < text.size()) {
    token.assign(text, first, static_cast<std::size_t>(end - start));
  }
  errtrap::TrimTrailingBlanks(token);

  if (position > kLimit) return;
  while (IsSeparator(current) && position <= kLimit) {
    current = CharacterAt(text, position);
    ++position;
  }
  --position;
}

}  // namespace tool
