// The names of picture files as picdump takes them: a FILE argument, with or without ".pic",
// found by the same name rules as drawcmp's.
#pragma once

#include <string>
#include <string_view>

namespace picdump {

// The drawing name of FILE, as the loaders take it: FILE without a final ".pic" in any
// letter case (the loaders add ".pic" and the name rules ignore letter case).
std::string DrawingName(std::string_view file);

// The path of the picture file that FILE names: DrawingName(FILE) + ".pic" as the DOS name
// rules find it on disk (letter case and separators as they are there). Creates nothing.
// Raises piclib::ReadError naming FILE as given: 53 when there is no such file, 64 for a
// refused name, 76 for a missing directory, else the errno table's number for an open.
std::string PictureFilePath(std::string_view file);

}  // namespace picdump
