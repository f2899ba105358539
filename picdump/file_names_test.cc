// Tests of the names picdump takes: the drawing name of a FILE and the path it finds.
#include "picdump/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "piclib/reader.h"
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

TEST(PictureFilePathTest, FindsTheFileAsItIsOnDiskAndCreatesNothing) {
  fixture::TempDir dir;
  fixture::ScopedChdir inside(dir.Path());
  std::filesystem::create_directory(dir.File("Sub"));
  std::filesystem::create_directory(dir.File("Dir.pic"));
  dir.Write("Sub/Part7.PIC", "");
  const struct {
    std::string file;
    std::string path;  // empty when it raises
    int code = 0;
  } cases[] = {
      {"sub\\part7", "Sub/Part7.PIC"},
      {"SUB/PART7.pic", "Sub/Part7.PIC"},
      {"dir", "Dir.pic"},  // found; reading it is what fails
      {"sub/missing", "", 53},
      {"sub", "", 53},
      {"nodir/x", "", 76},
      {"a,b", "", 64},
      {"x.doc", "", 64},
  };
  for (const auto& c : cases) {
    if (c.code == 0) {
      EXPECT_EQ(PictureFilePath(c.file), c.path) << c.file;
      continue;
    }
    try {
      PictureFilePath(c.file);
      ADD_FAILURE() << c.file << " was found";
    } catch (const piclib::ReadError& error) {
      EXPECT_EQ(error.code(), c.code) << c.file;
      EXPECT_EQ(error.file(), c.file);
    }
  }
  EXPECT_FALSE(dir.Exists("Sub/missing.pic"));
}

}  // namespace
}  // namespace picdump
