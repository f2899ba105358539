// The names of picture files as picdump takes and shows them.
#pragma once

#include <string>
#include <string_view>

namespace picdump {

// The drawing name of FILE, as the loaders take it: FILE without a final ".pic" in any
// letter case (the loaders add ".pic" and the name rules ignore letter case).
std::string DrawingName(std::string_view file);

// The path of the picture file that the library's current file name names, as the name
// rules find it on disk (letter case and separators as they are there); the name followed
// by ".pic" when its directory cannot be found.
std::string LoadedFileName();

}  // namespace picdump
