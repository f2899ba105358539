// Tests of picdump's JSON read back as a drawing: the fields that are read, their defaults,
// the derived fields checked, and every malformed document refused with where and why.
#include "picmake/drawing_json.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/json_reader.h"

namespace picmake {
namespace {

// Parse errors and drawing errors both pass through to the caller, since nothing is caught here.
piclib::Drawing FromJson(const std::string& text) {
  return DrawingFromJson(toolkit::ParseJson(text));
}

TEST(DrawingJsonTest, ReadsTheFieldsOfPicdumpsJson) {
  const piclib::Drawing drawing = FromJson(R"({"tool":"picdump","mode":"drawing","file":"X.pic",
    "header":{"elementCount":99,"yScaleCode":1,"headerWord2":-2,"headerWord3":3,
              "sheetLetter":"C","versionChar":"0","formatVersion":0},
    "rows":[
      {"row":7,"columns":[1,2,257,3,4,5,6,7,0],"kind":1,"text":""},
      {"columns":[1,2,4,3,0,0,0,0],"text":"\u00ff\u0000 A"}]})");
  // The header's 99 is ignored: the count comes from the two rows.
  EXPECT_EQ(drawing.header.elementCount, 2);
  EXPECT_EQ(drawing.header.yScaleCode, 1);
  EXPECT_EQ(drawing.header.headerWord2, -2);
  EXPECT_EQ(drawing.header.headerWord3, 3);
  EXPECT_EQ(drawing.header.sheetByte, 'C');
  EXPECT_EQ(drawing.header.sheetLetter, "C");
  EXPECT_EQ(drawing.header.versionChar, '0');
  EXPECT_EQ(drawing.header.formatVersion, 0);
  ASSERT_EQ(drawing.rows.size(), 2u);
  // Column 2 is 257, or 0x0101, whose low byte is 1, so the row's "kind" of 1 passes the check.
  // Its "row" of 7, though it stands first, is not looked at.
  EXPECT_EQ(drawing.rows[0].columns, (piclib::ElementRow{1, 2, 257, 3, 4, 5, 6, 7, 0}));
  // Only eight columns were given; the ninth is filled with 0.
  EXPECT_EQ(drawing.rows[1].columns, (piclib::ElementRow{1, 2, 4, 3, 0, 0, 0, 0, 0}));
  // Each code point up to U+00FF becomes one byte, not UTF-8. The explicit length 4 is needed
  // because the text holds a NUL, at which a plain C string would end.
  EXPECT_EQ(drawing.rows[1].text, std::string("\xFF\0 A", 4));

  // Defaults: sheet A, version 3, no rows; a negative count stays with no rows.
  const piclib::Drawing empty = FromJson(R"({"header":{"elementCount":-5}})");
  EXPECT_EQ(empty.header.elementCount, -5);
  EXPECT_EQ(empty.header.sheetLetter, "A");
  EXPECT_EQ(empty.header.versionChar, '3');
  // Derived from the default versionChar '3', as the JSON gives neither field.
  EXPECT_EQ(empty.header.formatVersion, 3);
  EXPECT_EQ(FromJson("{}").header.elementCount, 0);
  // The sheet byte as stored, with the letter it gives.
  const piclib::Drawing byte = FromJson(R"({"header":{"sheetByte":"e","sheetLetter":"A"}})");
  // The stored byte wins and is kept unchanged, while the letter derived from it is "A". The same
  // "e" given as sheetLetter is refused in the test below.
  EXPECT_EQ(byte.header.sheetByte, 'e');
  EXPECT_EQ(byte.header.sheetLetter, "A");
}

TEST(DrawingJsonTest, RefusesWhatDescribesNoDrawing) {
  struct Case {
    std::string json;
    std::string message;
  };
  // The numeric cases sit just outside the 16-bit range: 32768 is one above the largest value,
  // -32769 one below the smallest. Messages are cut short because only their start is compared.
  const Case cases[] = {
      {"[]", "the JSON: needs an object"},
      {R"({"mode":"records"})", "mode: needs \"drawing\""},
      {R"({"header":[]})", "header: needs an object"},
      {R"({"header":{"yScaleCode":32768}})", "header.yScaleCode: needs a whole number"},
      {R"({"header":{"headerWord2":"1"}})", "header.headerWord2: needs a whole number"},
      {R"({"header":{"sheetLetter":"AB"}})", "header.sheetLetter: needs a text of one"},
      {R"({"header":{"sheetLetter":"e"}})", "header.sheetLetter: needs one of"},
      {R"({"header":{"sheetByte":"e","sheetLetter":"e"}})", "header.sheetLetter: does not follow"},
      {R"({"header":{"versionChar":"2","formatVersion":3}})", "header.formatVersion: does not"},
      {R"({"rows":{}})", "rows: needs an array"},
      {R"({"rows":[1]})", "rows[0]: needs an object"},
      {R"({"rows":[{"text":"A"}]})", "rows[0].columns: needs 8 or 9"},
      {R"({"rows":[{"columns":[1,2,3]}]})", "rows[0].columns: needs 8 or 9"},
      {R"({"rows":[{"columns":[0,0,1,0,0,0,0,-32769]}]})", "rows[0].columns[7]: needs a whole"},
      {R"({"rows":[{"columns":[0,0,1,0,0,0,0,0],"kind":2}]})", "rows[0].kind: is not the low"},
      {R"({"rows":[{"columns":[0,0,4,0,0,0,0,0],"text":7}]})", "rows[0].text: needs a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      FromJson(c.json);
      // Reached only when no exception was thrown. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const DrawingJsonError& error) {
      // rfind from position 0 can match only at the start, so 0 means the message begins with the
      // expected place and reason.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

}  // namespace
}  // namespace picmake
