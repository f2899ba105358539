// Test-only: checks that an action raises a run-time error with a given number.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "errtrap/run_time_error.h"

namespace platform::testing {

// Success when ACTION raises a RunTimeError numbered NUMBER; says what happened otherwise.
template <typename Action>
::testing::AssertionResult Raises(std::int16_t number, Action&& action) {
  try {
    action();
  } catch (const errtrap::RunTimeError& e) {
    if (e.number == number) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "raised " << e.number << ", not " << number;
  }
  return ::testing::AssertionFailure() << "raised nothing, not " << number;
}

}  // namespace platform::testing
