// Tests of the drawing name picdump shows for a FILE.
#include "picdump/file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace picdump {
namespace {

TEST(DrawingNameTest, DropsAFinalPicInAnyCase) {
  const struct {
    std::string_view file;
    std::string name;
  } cases[] = {
      {"OLD", "OLD"},         {"OLD.pic", "OLD"},
      {"old.PIC", "old"},     {"dir\\Part7.Pic", "dir\\Part7"},
      {"a.pic.pic", "a.pic"}, {".pic", ""},
      {"pic", "pic"},         {"OLD.doc", "OLD.doc"},
      {"OLDpic", "OLDpic"},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawingName(c.file), c.name) << c.file;
}

}  // namespace
}  // namespace picdump
