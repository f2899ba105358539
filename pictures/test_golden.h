// Test-only: golden files of the pictures' tests (pictures/testdata).
#pragma once

#include <string>

namespace pictures::testing {

// Compares ACTUAL with the golden file testdata/NAME byte for byte (a test failure that
// names the file when they differ). With PICTURES_UPDATE_GOLDEN=1 in the environment it
// writes ACTUAL to the file instead.
void ExpectMatchesGolden(const std::string& name, const std::string& actual);

}  // namespace pictures::testing
