// The drawing names of FILE arguments.
#include "picdump/file_names.h"

#include "piclib/picture_format.h"
#include "platform/ascii.h"

namespace picdump {

std::string DrawingName(std::string_view file) {
  if (platform::EndsWithIgnoringAsciiCase(file, piclib::kPicExtension))
    file.remove_suffix(piclib::kPicExtension.size());
  return std::string(file);
}

}  // namespace picdump
