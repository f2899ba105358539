// The drawing names of FILE arguments.
#include "picdump/file_names.h"

#include "errtrap/ascii.h"
#include "piclib/picture_format.h"

namespace picdump {

std::string DrawingName(std::string_view file) {
  if (errtrap::EndsWithIgnoringAsciiCase(file, piclib::kPicExtension))
    file.remove_suffix(piclib::kPicExtension.size());
  return std::string(file);
}

}  // namespace picdump
