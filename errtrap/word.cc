// Conversions from real values to 16-bit words.
#include "errtrap/word.h"

#include <cmath>

#include "errtrap/run_time_error.h"

namespace errtrap {
namespace {

// Stores WHOLE (an integral value, or NaN) in WORD, or raises Overflow when it does not fit.
void StoreWhole(double whole, std::int16_t& word) {
  // Written so that NaN fails the test too.
  if (!(whole >= -32768.0 && whole <= 32767.0)) RaiseError(kOverflow);
  word = static_cast<std::int16_t>(whole);
}

}  // namespace

void RoundToWord(const double& value, std::int16_t& word) {
  // Worked out by hand rather than with nearbyint, so that no floating-point rounding mode
  // set elsewhere can change the result. value - floor(value) is exact for every double.
  double whole = std::floor(value);
  double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  StoreWhole(whole, word);
}

void FloorToWord(const double& value, std::int16_t& word) {
  StoreWhole(std::floor(value), word);
}

}  // namespace errtrap
