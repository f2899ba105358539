// The message texts of the run-time error numbers, as the default error report shows them.
#pragma once

#include <cstdint>
#include <string_view>

namespace errtrap {

// The message text of NUMBER, or "Unprintable error" for a number without one.
std::string_view ErrorMessage(std::int16_t number);

}  // namespace errtrap
