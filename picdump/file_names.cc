#include "picdump/file_names.h"

#include "errtrap/run_time_error.h"
#include "errtrap/trap.h"
#include "platform/dos_names.h"

namespace picdump {
namespace {

constexpr std::string_view kPicExtension = ".pic";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string DrawingName(std::string_view file) {
  if (file.size() >= kPicExtension.size() &&
      EqualsIgnoringCase(file.substr(file.size() - kPicExtension.size()), kPicExtension)) {
    file.remove_suffix(kPicExtension.size());
  }
  return std::string(file);
}

std::string LoadedFileName() {
  const std::string name = errtrap::Trap().currentFileName + std::string(kPicExtension);
  std::string path;
  bool exists = false;  // a file loaded a moment ago exists; the lookup is for its spelling
  try {
    platform::ResolveDosName(name, path, exists);
  } catch (const errtrap::RunTimeError&) {
    // The file was opened by this name a moment ago; should the directory have gone since,
    // the name itself is the best description.
    return name;
  }
  return path;
}

}  // namespace picdump
