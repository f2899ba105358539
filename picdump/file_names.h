// The drawing name of a FILE argument, as picdump shows it for a library entry. The path
// is found by piclib::FindPictureFile, the one rule for both tools.
#pragma once

#include <string>
#include <string_view>

namespace picdump {

// The drawing name of FILE, as the loaders take it: FILE without a final ".pic" in any
// letter case (the loaders add ".pic" and the name rules ignore letter case).
std::string DrawingName(std::string_view file);

}  // namespace picdump
