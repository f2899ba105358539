/*
 * Takes the size from the fixed start of a PNG without decoding a pixel; WIDTH and HEIGHT keep
 * their values when it returns false.
 */
#include "pictures/test_png.h"

namespace pictures::testing {

bool PngSize(const std::string& bytes, int& width, int& height) {
  static const std::string kSignature = "\x89PNG\r\n\x1A\n";
  // The height ends at byte 24: 8 of signature, 4 each of length, type, width and height.
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return false;
  }
  // Four bytes each, most significant first.
  auto word = [&](std::size_t at) {
    long value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
    return static_cast<int>(value);
  };
  width = word(16);
  height = word(20);
  return true;
}

}  // namespace pictures::testing
