/*
 * Checks the escaping of raw bytes into DXF group values and the cutting of the escaped text into
 * pieces. Tables of literal cases fix the exact output, a run over the 256 byte values checks that
 * only printable ASCII comes out, and a long text checks that the joined pieces equal the uncut
 * output.
 */
#include "pictures/dxf_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pictures {
namespace {

struct EscapeCase {
  std::string bytes;
  std::string expected;
};

TEST(AppendDxfText, KeepsPrintableAsciiAndEscapesTheRest) {
  const EscapeCase cases[] = {
      {"", ""},
      {"PUMP HOUSE PLAN", "PUMP HOUSE PLAN"},
      {"  blanks at both ends  ", "  blanks at both ends  "},
      {"0\nLINE\n8\n0", "0^JLINE^J8^J0"},
      {"a\r\nb", "a^M^Jb"},
      {std::string("\0\x01\x1B\x1F", 4), "^@^A^[^_"},
      {"x^2 ^J", "x^ 2 ^ J"},
      {"~\x7F", "~\\U+007F"},
      {"\x80\x9F\xA0\xE9\xFF", "\\U+0080\\U+009F\\U+00A0\\U+00E9\\U+00FF"},
      {"C:\\PLANS\\OLD.PIC", "C:\\PLANS\\OLD.PIC"},
      {"\\U+0041 \\u+0041 \\M+18140 \\m+1",
       "\\U+005CU+0041 \\U+005Cu+0041 \\U+005CM+18140 \\U+005Cm+1"},
      {"\\U", "\\U"},
      {"\\U0041 \\+", "\\U0041 \\+"},
      {"trailing \\", "trailing \\"},
      {"%%d %%p %%%", "%%d %%p %%%"},
  };
  for (const EscapeCase& c : cases) {
    // The text already in the string must survive, because AppendDxfText appends and never clears.
    std::string out = "kept:";
    AppendDxfText(out, c.bytes);
    EXPECT_EQ(out, "kept:" + c.expected) << "bytes: " << c.bytes;
  }
}

TEST(AppendDxfText, GivesPrintableAsciiForEveryByte) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  std::string out;
  AppendDxfText(out, all + all);
  for (char c : out) {
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << static_cast<int>(static_cast<unsigned char>(c));
  }
}

TEST(DxfTextPieces, CutsBetweenEscapesOnly) {
  struct PieceCase {
    std::string bytes;
    std::size_t maxBytes;
    std::vector<std::string> expected;
  };
  // A limit of 7 just holds the longest escape: in the last case the backslash becomes \U+005C,
  // seven characters, so the U that follows has to open a new piece.
  const PieceCase cases[] = {
      {"", 250, {""}},
      {"abc", 250, {"abc"}},
      {"abcdefgh", 7, {"abcdefg", "h"}},
      {"ab\xE9\xE9", 8, {"ab", "\\U+00E9", "\\U+00E9"}},
      {"abcdef\n", 7, {"abcdef", "^J"}},
      {"\\U+1", 7, {"\\U+005C", "U+1"}},
  };
  for (const PieceCase& c : cases) {
    EXPECT_EQ(DxfTextPieces(c.bytes, c.maxBytes), c.expected) << "bytes: " << c.bytes;
  }
}

TEST(DxfTextPieces, HoldTheWholeTextOfTheLongestElement) {
  std::string text;
  for (int i = 0; text.size() < 32767; ++i) text += static_cast<char>(i % 256);
  text.resize(32767);
  std::string whole;
  AppendDxfText(whole, text);
  const std::vector<std::string> pieces = DxfTextPieces(text, 250);
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(pieces[i].size(), 250u);
    // A piece ends early only where the next escape would not fit, or where the text ends.
    if (i + 1 < pieces.size()) {
      // A cut needs size + escape > 250 with an escape of at most 7, so a piece cut early holds at
      // least 244 bytes: 244 + 7 = 251.
      EXPECT_GT(pieces[i].size(), 250u - 7u) << i;
    }
    joined += pieces[i];
  }
  EXPECT_EQ(joined, whole);
}

}  // namespace
}  // namespace pictures
