// FILE arguments resolved to the paths of picture files.
#include "picdump/file_names.h"

#include "errtrap/messages.h"
#include "errtrap/run_time_error.h"
#include "piclib/picture_format.h"
#include "piclib/reader.h"
#include "platform/dos_names.h"

namespace picdump {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

[[noreturn]] void Raise(std::int16_t number, std::string_view file) {
  throw piclib::ReadError(number, std::string(file), 0, std::string(errtrap::ErrorMessage(number)));
}

}  // namespace

std::string DrawingName(std::string_view file) {
  const std::string_view extension = piclib::kPicExtension;
  if (file.size() >= extension.size() &&
      EqualsIgnoringCase(file.substr(file.size() - extension.size()), extension)) {
    file.remove_suffix(extension.size());
  }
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
