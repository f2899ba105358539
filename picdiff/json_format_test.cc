// The JSON format: the exact JSON of a small comparison and of a directory run, and
// texts read back byte for byte.
#include "picdiff/json_format.h"

#include <gtest/gtest.h>

#include "engine/test_drawings.h"
#include "toolkit/test_json.h"

namespace picdiff {
namespace {

using engine_test::Circle;
using engine_test::Label;
using engine_test::Line;
using engine_test::MakeDrawing;

// Keeps a comparison together with the two drawings it was made from. Members are initialised in
// declaration order, so comparison has to stay last: MakeComparison is given the member drawings,
// already filled, and not the moved-from parameters.
struct Compared {
  piclib::Drawing oldDrawing, newDrawing;
  Comparison comparison;
  Compared(piclib::Drawing o, piclib::Drawing n, const engine::DiffOptions& options)
      : oldDrawing(std::move(o)),
        newDrawing(std::move(n)),
        comparison(MakeComparison(oldDrawing, newDrawing, options)) {}
};

TEST(JsonFormatTest, WritesTheJsonOfOneComparison) {
  // With the offset (37, -12) the old line is exactly the new one: 0 + 37 = 37 and 100 + 37 = 137.
  // Old circle 2 lands on (87, 13), but its radius goes from 10 to 12, which is column 3. Old
  // circle 3 would land on (32, -5), where nothing stands, so it is removed, and the label is
  // added.
  Compared c(
      MakeDrawing({Line(0, 0, 100, 0), Circle(50, 25, 10), Circle(-5, 7, 2)}, "OLD.pic"),
      MakeDrawing({Line(37, -12, 137, -12), Circle(87, 13, 12), Label(0, 0, "N\"\\")}, "NEW.pic"),
      engine::DiffOptions{engine::MatchMode::kElements, 0, true});
  std::string out;
  RenderJsonComparison(c.comparison, out);
  // Columns are written as each drawing has them, without the offset applied. The label's quote
  // and backslash are escaped once for JSON and again for the C++ literal.
  EXPECT_EQ(out,
            "{\"tool\":\"picdiff\",\"mode\":\"files\","
            "\"old\":{\"file\":\"OLD.pic\",\"elements\":3},"
            "\"new\":{\"file\":\"NEW.pic\",\"elements\":3},"
            "\"match\":\"elements\",\"tolerance\":0,\"align\":true,"
            "\"offset\":{\"x\":37,\"y\":-12},\"differences\":[\n"
            "{\"change\":\"changed\","
            "\"old\":{\"row\":2,\"columns\":[50,25,3,10,0,0,0,0,0],\"kind\":3,\"text\":\"\"},"
            "\"new\":{\"row\":2,\"columns\":[87,13,3,12,0,0,0,0,0],\"kind\":3,\"text\":\"\"},"
            "\"changedColumns\":[3],\"textChanged\":false},\n"
            "{\"change\":\"removed\","
            "\"old\":{\"row\":3,\"columns\":[-5,7,3,2,0,0,0,0,0],\"kind\":3,\"text\":\"\"},"
            "\"new\":null},\n"
            "{\"change\":\"added\",\"old\":null,"
            "\"new\":{\"row\":3,\"columns\":[0,0,4,0,0,0,0,0,0],\"kind\":4,"
            "\"text\":\"N\\\"\\\\\"}}],"
            "\"counts\":{\"same\":1,\"changed\":1,\"removed\":1,\"added\":1}}\n");
}

TEST(JsonFormatTest, TextsComeBackByteForByte) {
  // Seven bytes: a control character, DEL, two bytes above 0x7F, a space, and the quote and
  // backslash that JSON must escape.
  const std::string text("\x01\x7F\x80\xFF \"\\", 7);
  Compared c(MakeDrawing({}, "o\xE9.pic"), MakeDrawing({Label(1, 1, text)}, "n.pic"),
             engine::DiffOptions{});
  std::string out;
  RenderJsonComparison(c.comparison, out);
  const toolkit_test::Json parsed = toolkit_test::ParseJson(out);
  EXPECT_EQ(parsed["old"]["file"].Text(), "o\xE9.pic");
  EXPECT_EQ(parsed["differences"][0]["new"]["text"].Text(), text);
  // An added element has no old side, so "old" is null and "changedColumns" is absent rather than
  // empty.
  EXPECT_TRUE(parsed["differences"][0]["old"].IsNull());
  EXPECT_EQ(parsed["differences"].Size(), 1u);
  EXPECT_FALSE(parsed["differences"][0].Has("changedColumns"));
}

TEST(JsonFormatTest, WritesOneJsonValueForADirectoryRun) {
  Compared same(MakeDrawing({Circle(1, 1, 1)}, "a/x.pic"),
                MakeDrawing({Circle(1, 1, 1)}, "b/x.pic"),
                engine::DiffOptions{engine::MatchMode::kRows, 2, false});
  RunStart start{"a", "b", true, engine::DiffOptions{engine::MatchMode::kRows, 2, false}, false};
  std::string out;
  RenderJsonRunStart(start, out);
  // The entry holds a pointer to the comparison, so same must still exist when the entry is
  // rendered.
  RunEntry entry{"x.pic", EntryStatus::kSame, "", "", &same.comparison, "", ""};
  RenderJsonRunEntry(start, entry, true, out);
  // Only the first item passes true for first: the comma goes before an item, because a renderer
  // given one entry cannot know whether another follows.
  RenderJsonRunEntry(start,
                     RunEntry{"y.pic", EntryStatus::kOnlyInNew, "b/y.pic", "", nullptr, "", ""},
                     false, out);
  RenderJsonRunEntry(
      start,
      RunEntry{"z.pic", EntryStatus::kError, "a/z.pic", "a/z.pic: File not found", nullptr, "", ""},
      false, out);
  // The numbers are same, different, only in old, only in new and errors. They must be supplied,
  // since this call is not given the entries.
  RenderJsonRunEnd(RunSummary{1, 0, 0, 1, 1, {}}, out);
  EXPECT_EQ(out,
            "{\"tool\":\"picdiff\",\"mode\":\"directories\",\"old\":\"a\",\"new\":\"b\","
            "\"recursive\":true,\"match\":\"rows\",\"tolerance\":2,\"align\":false,"
            "\"entries\":[\n"
            "{\"name\":\"x.pic\",\"status\":\"same\",\"comparison\":{"
            "\"old\":{\"file\":\"a/x.pic\",\"elements\":1},"
            "\"new\":{\"file\":\"b/x.pic\",\"elements\":1},"
            "\"match\":\"rows\",\"tolerance\":2,\"align\":false,"
            "\"offset\":{\"x\":0,\"y\":0},\"differences\":[],"
            "\"counts\":{\"same\":1,\"changed\":0,\"removed\":0,\"added\":0}}},\n"
            "{\"name\":\"y.pic\",\"status\":\"onlyInNew\",\"file\":\"b/y.pic\"},\n"
            "{\"name\":\"z.pic\",\"status\":\"error\",\"file\":\"a/z.pic\","
            "\"message\":\"a/z.pic: File not found\"}],"
            "\"summary\":{\"same\":1,\"different\":0,\"onlyInOld\":0,\"onlyInNew\":1,"
            "\"errors\":1}}\n");
  EXPECT_NO_THROW(toolkit_test::ParseJson(out));

  // The renderers append to out, so it is emptied before a second document. A run without entries
  // must still give a closed, empty array.
  out.clear();
  RenderJsonRunStart(start, out);
  RenderJsonRunEnd(RunSummary{}, out);
  EXPECT_EQ(toolkit_test::ParseJson(out)["entries"].Size(), 0u);
}

}  // namespace
}  // namespace picdiff
