// Tests of the strict JSON reader on what outside input may hold: deep nesting, long numbers,
// code points past one byte, bad UTF-8; and the bytes of the tools' texts read back.
#include "toolkit/json_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace toolkit {
namespace {

TEST(JsonReaderTest, ReadsBytesAndRefusesWhatIsNotStrict) {
  EXPECT_EQ(ParseJson(R"(["\u00ff\u0000\n", "\u00e9"])")[0].Text(), std::string("\xFF\0\n", 3));
  EXPECT_EQ(ParseJson("\"\xC3\xA9\"").Text(), "\xE9");
  EXPECT_EQ(ParseJson("-123456789012345678").Int(), -123456789012345678);
  EXPECT_EQ(ParseJson(std::string(64, '[') + std::string(64, ']')).Size(), 1u);
  const std::string refused[] = {
      std::string(65, '[') + std::string(65, ']'),  // nested too deep
      "1234567890123456789",                        // more digits than an int64 keeps exactly
      "1.5",
      "1e3",
      "\"\\u0100\"",
      "\"\xE2\x82\xAC\"",  // U+20AC
      "\"\xC0\x80\"",      // overlong
      "\"\x01\"",
      "{\"a\" 1}",
      "[1,]",
      "01",
      "[1] 2",
      "",
  };
  for (const std::string& text : refused) {
    EXPECT_THROW(ParseJson(text), std::runtime_error) << text;
  }
}

}  // namespace
}  // namespace toolkit
