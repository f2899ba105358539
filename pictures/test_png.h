// Test-only: what a PNG image says of itself, read from its bytes.
#pragma once

#include <string>

namespace pictures::testing {

// Whether BYTES begin as a PNG image does (the signature, then the IHDR chunk); WIDTH and
// HEIGHT are then the image's size in pixels.
bool PngSize(const std::string& bytes, int& width, int& height);

}  // namespace pictures::testing
