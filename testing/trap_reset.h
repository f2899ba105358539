// Test-only: the global state below the picture-file library put back as a program start
// finds it. The library's own state goes with it in piclib/test_reset.h.
#pragma once

#include "errtrap/trap.h"
#include "platform/faults.h"
#include "platform/files.h"

namespace fixture {

// Closes every open file, removes every injected fault and empties the trap's state.
inline void ResetTrapState() {
  platform::CloseAllFiles();
  platform::ClearFaults();
  errtrap::Trap() = {};
}

}  // namespace fixture
