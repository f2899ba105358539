// The version of the library as it was built.
#include "piclib/version.h"

namespace piclib {

std::string_view Version() noexcept {
  return PICLIB_VERSION;
}

}  // namespace piclib
