// Test-only: the reset of the library's global state, over the reset of the layers below.
#include "piclib/test_reset.h"

#include "piclib/library_state.h"
#include "testing/trap_reset.h"

namespace fixture {

void ResetLibraryState() {
  ResetTrapState();
  piclib::Library() = {};
}

}  // namespace fixture
