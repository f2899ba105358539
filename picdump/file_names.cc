// FILE arguments resolved to the paths of picture files.
#include "picdump/file_names.h"

#include "errtrap/ascii.h"
#include "errtrap/messages.h"
#include "errtrap/run_time_error.h"
#include "piclib/picture_format.h"
#include "piclib/reader.h"
#include "platform/dos_names.h"

namespace picdump {
namespace {

[[noreturn]] void Raise(std::int16_t number, std::string_view file) {
  throw piclib::ReadError(number, std::string(file), 0, std::string(errtrap::ErrorMessage(number)));
}

}  // namespace

std::string DrawingName(std::string_view file) {
  if (errtrap::EndsWithIgnoringAsciiCase(file, piclib::kPicExtension))
    file.remove_suffix(piclib::kPicExtension.size());
  return std::string(file);
}

std::string PictureFilePath(std::string_view file) {
  std::string path;
  bool exists = false;
  try {
    platform::ResolveDosName(DrawingName(file) + std::string(piclib::kPicExtension), path, exists);
  } catch (const errtrap::RunTimeError& error) {
    Raise(error.number, file);
  }
  if (!exists) Raise(errtrap::kFileNotFound, file);
  return path;
}

}  // namespace picdump
