/*
 * Both the write and the read are binary, so line endings reach the file and the comparison
 * untranslated. The directory is a macro that the build defines.
 */
#include "pictures/test_golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pictures::testing {

void ExpectMatchesGolden(const std::string& name, const std::string& actual) {
  std::string path = std::string(PICTURES_TESTDATA) + "/" + name;
  const char* update = std::getenv("PICTURES_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream file(path, std::ios::binary);
  // ASSERT_TRUE leaves this function only; the calling test goes on after a missing file.
  ASSERT_TRUE(file) << "no golden file " << path;
  std::stringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(actual, expected.str())
      << "differs from " << path << " (PICTURES_UPDATE_GOLDEN=1 rewrites it)";
}

}  // namespace pictures::testing
