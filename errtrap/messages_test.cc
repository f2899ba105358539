// The message texts of the error numbers, and the text of numbers that have none.
#include "errtrap/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace errtrap {
namespace {

// Compares the message lookup with a written-out table of numbers and texts, then probes numbers
// that must fall through to the default text.
struct MessageCase {
  std::int16_t number;
  const char* text;
};

TEST(ErrorMessage, EveryNumberOfTheSystemHasItsText) {
  // The numbers are written as literals, not as the ErrorNumber constants, so a constant whose
  // value is changed by mistake fails here too.
  const MessageCase cases[] = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {14, "Out of string space"},
      {25, "Device fault"},
      {53, "File not found"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {75, "Path/File access error"},
      {76, "Path not found"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(std::string(ErrorMessage(c.number)), c.text) << "error " << c.number;
  }
}

TEST(ErrorMessage, NumbersWithoutTextAreUnprintable) {
  // Neighbours of valid numbers (4, 8 and 10 around 5, 7 and 9) catch a shifted case, and the ends
  // of the 16-bit range catch a lookup that indexes by number.
  const std::int16_t numbers[] = {0, 1, 4, 8, 10, 52, 54, 63, 77, 255, 256, -1, -32768, 32767};
  for (std::int16_t number : numbers) {
    EXPECT_EQ(std::string(ErrorMessage(number)), "Unprintable error") << "error " << number;
  }
}

}  // namespace
}  // namespace errtrap
