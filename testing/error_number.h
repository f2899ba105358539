// Test-only: the run-time error number an action raises, for tables of cases and for
// assertions that name what happened instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "errtrap/run_time_error.h"

namespace fixture {

// The number of the RunTimeError that BODY raises, or 0 when it raises none.
template <class Body>
std::int16_t RaisedNumber(Body&& body) {
  try {
    body();
  } catch (const errtrap::RunTimeError& error) {
    return error.number;
  }
  return 0;
}

// Success when ACTION raises a RunTimeError numbered NUMBER; says what happened otherwise.
template <class Action>
::testing::AssertionResult Raises(std::int16_t number, Action&& action) {
  try {
    action();
  } catch (const errtrap::RunTimeError& e) {
    if (e.number == number) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "raised " << e.number << ", not " << number;
  }
  return ::testing::AssertionFailure() << "raised nothing, not " << number;
}

}  // namespace fixture
