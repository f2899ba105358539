// ASCII letter case: only a to z and A to Z change; the bytes next to them in the code table,
// NUL and bytes above 0x7F stay.
#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using namespace std::string_literals;

TEST(MakeAsciiUpper, ChangesOnlyTheLettersAToZ) {
  // '@' and '[' border A to Z, '`' and '{' border a to z; 0xE4 is a lower-case letter in
  // Latin-1 and stays.
  std::string text = "a`{z@[Az0 \0\xE4"s;
  MakeAsciiUpper(text);
  EXPECT_EQ(text, "A`{Z@[AZ0 \0\xE4"s);
}

TEST(EqualIgnoringAsciiCase, ComparesLettersInEitherCase) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {"FILE.PIC", "file.pic", true},
      {"File.Pic", "fILE.pIC", true},
      {"file", "file ", false},
      {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are not letters
      {"[", "{", false},
      {"\xC4", "\xE4", false},  // Latin-1 letters are not folded
      {"a\0b"s, "A\0B"s, true},
      {"a\0b"s, "A\0C"s, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';
  }
}

TEST(EndsWithIgnoringAsciiCase, ComparesTheTailOnly) {
  struct Case {
    std::string text;
    bool endsInPic;
  };
  const Case cases[] = {
      {"a.pic", true},  {"A.PIC", true},   {".Pic", true},     {"pic", false},
      {"a.pix", false}, {"a.pic ", false}, {"a.pic.x", false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EndsWithIgnoringAsciiCase(c.text, ".pic"), c.endsInPic) << c.text;
  }
}

}  // namespace
}  // namespace platform
