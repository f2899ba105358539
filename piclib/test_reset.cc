// Test-only: the reset of the library's global state, over the reset of the layers below, and
// the check of its substitution slots.
#include "piclib/test_reset.h"

#include <string>

#include "piclib/library_state.h"
#include "testing/trap_reset.h"

namespace fixture {

void ResetLibraryState() {
  ResetTrapState();
  piclib::Library() = {};
}

bool SubstitutionSlotsHoldTailTexts() {
  for (const std::string& slot : piclib::Library().substitutions) {
    if (slot.size() > 8) return false;
  }
  return true;
}

}  // namespace fixture
