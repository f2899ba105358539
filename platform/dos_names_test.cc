// The DOS name rules: which names are refused, and how a name is found on a POSIX file system
// that tells letter case apart.
#include "platform/dos_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "errtrap/run_time_error.h"
#include "testing/error_number.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using fixture::Raises;

TEST(CheckDosName, RefusesBadNames) {
  const std::string refused[] = {
      std::string("A\0B.pic", 7),
      "A\x01.pic",
      "A\x1f.pic",
      "A\t.pic",
      "A\"B.pic",
      "A+B.pic",
      "A,B.pic",
      "C:X.pic",
      "A;B.pic",
      "A<B.pic",
      "A=B.pic",
      "A>B.pic",
      "A[B.pic",
      "A]B.pic",
      "A|B.pic",
      "A.B.pic",       // two dots in the file's component
      "A.B.C\\X.pic",  // two dots in a directory's component
      "SUB/A..pic",
      "...",
      ".pic",  // the name part before the dot is empty
      "SUB\\.pic",
      "/tmp/.x",
      "",      // no name at all
      "SUB/",  // ends in a directory
      "SUB\\",
  };
  for (const std::string& name : refused) {
    EXPECT_TRUE(Raises(errtrap::kBadFileName, [&] { CheckDosName(name); })) << "name " << name;
  }
}

TEST(CheckDosName, AcceptsDosNames) {
  const std::string accepted[] = {
      "X.pic",    "x",           "ABC.",       "A B.pic",   "A~1.PIC",    "\x7f\x80\xff.pic",
      "./X.pic",  "../X.pic",    "SUB\\X.pic", "SUB/X.pic", "/abs/X.pic", "\\abs\\X.pic",
      "a//b.pic", "a\\.\\b.pic", "a/../b.pic", "*?.pic",
  };
  for (const std::string& name : accepted) {
    EXPECT_NO_THROW(CheckDosName(name)) << "name " << name;
  }
}

class ResolveDosNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(dir_.File("sub/Deep").c_str(), 0777), 0);
    for (const char* name : {"old.pic", "sub/x.pic", "sub/Deep/Y.PIC", "Twin.pic", "tWIN.pic",
                             "twin.pic", "exact.pic", "EXACT.pic", "plain"})
      dir_.Write(name, name);
  }

  fixture::TempDir dir_;
  fixture::ScopedChdir inside_{dir_.Path()};
};

TEST_F(ResolveDosNameTest, FindsEachComponent) {
  struct Case {
    std::string name;
    std::string path;
    bool exists;
  };
  const Case cases[] = {
      {"old.pic", "old.pic", true},
      {"OLD.pic", "old.pic", true},
      {"OLD.PIC", "old.pic", true},
      // Several spellings match: the first in byte order.
      {"TWIN.PIC", "Twin.pic", true},
      // The exact spelling wins over the others.
      {"twin.pic", "twin.pic", true},
      {"EXACT.pic", "EXACT.pic", true},
      {"Exact.pic", "EXACT.pic", true},
      // Backslash and slash both separate; directories ignore case too.
      {"SUB\\X.pic", "sub/x.pic", true},
      {"Sub/Deep\\y.pic", "sub/Deep/Y.PIC", true},
      {"sub\\DEEP\\Y.PIC", "sub/Deep/Y.PIC", true},
      {".\\SUB\\X.PIC", "./sub/x.pic", true},
      {"SUB\\..\\OLD.PIC", "sub/../old.pic", true},
      // A missing final component is kept as spelled.
      {"NEW.pic", "NEW.pic", false},
      {"SUB\\New.PIC", "sub/New.PIC", false},
      // A symbolic link or a directory is there, whatever it is.
      {"SUB", "sub", true},
      {"SUB\\.", "sub/.", true},
  };
  for (const Case& c : cases) {
    std::string path = "stale";
    bool exists = !c.exists;
    ResolveDosName(c.name, path, exists);
    EXPECT_EQ(path, c.path) << "name " << c.name;
    EXPECT_EQ(exists, c.exists) << "name " << c.name;
  }
}

TEST_F(ResolveDosNameTest, ResolvesAnAbsoluteName) {
  std::string path;
  bool exists = false;
  std::string name = dir_.Path() + "\\SUB\\X.PIC";
  // The temporary directory itself may lie under a name with dots, which DOS refuses.
  try {
    CheckDosName(name);
  } catch (const errtrap::RunTimeError&) {
    GTEST_SKIP() << "the temporary directory " << dir_.Path() << " is no DOS name";
  }
  ResolveDosName(name, path, exists);
  EXPECT_EQ(path, dir_.Path() + "/sub/x.pic");
  EXPECT_TRUE(exists);
}

TEST_F(ResolveDosNameTest, RefusesAMissingOrNonDirectoryDirectory) {
  ASSERT_EQ(symlink("nowhere", dir_.File("dangling").c_str()), 0);
  const std::string names[] = {
      "NODIR\\X.pic",       // missing
      "SUB\\NODIR\\X.pic",  // missing one level down
      "plain\\X.pic",       // a file, exact spelling
      "PLAIN\\X.pic",       // a file, found ignoring case
      "old.pic/X.pic",
      "dangling/X.pic",  // a link to nothing
  };
  for (const std::string& name : names) {
    std::string path;
    bool exists = false;
    EXPECT_TRUE(Raises(errtrap::kPathNotFound, [&] { ResolveDosName(name, path, exists); }))
        << "name " << name;
  }
}

TEST_F(ResolveDosNameTest, ChecksTheNameFirst) {
  std::string path;
  bool exists = false;
  EXPECT_TRUE(
      Raises(errtrap::kBadFileName, [&] { ResolveDosName("NODIR\\A.B.pic", path, exists); }));
}

}  // namespace
}  // namespace platform
