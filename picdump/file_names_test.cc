#include "picdump/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "errtrap/trap.h"
#include "testing/temp_dir.h"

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

TEST(LoadedFileNameTest, NamesTheFileAsItIsOnDisk) {
  fixture::TempDir dir;
  fixture::ScopedChdir inside(dir.Path());
  std::filesystem::create_directory(dir.File("Sub"));
  dir.Write("Sub/Part7.PIC", "");
  const struct {
    std::string currentFileName;
    std::string shown;
  } cases[] = {
      {"sub\\part7", "Sub/Part7.PIC"},
      {"SUB/PART7", "Sub/Part7.PIC"},
      {"sub/missing", "Sub/missing.pic"},
      {"nodir/x", "nodir/x.pic"},
  };
  for (const auto& c : cases) {
    errtrap::Trap().currentFileName = c.currentFileName;
    EXPECT_EQ(LoadedFileName(), c.shown) << c.currentFileName;
  }
  errtrap::Trap() = {};
}

}  // namespace
}  // namespace picdump
