#include "toolkit/drawing_input.h"

#include "errtrap/run_time_error.h"
#include "piclib/file_records.h"

namespace toolkit {

StandardInput::StandardInput(Reader read) : read_(std::move(read)) {}

const std::string& StandardInput::Bytes() {
  if (!bytes_) bytes_ = read_();
  return *bytes_;
}

piclib::Drawing ReadDrawingBytes(const std::string& name, std::span<const std::byte> bytes) {
  return piclib::ReadDrawing(bytes, name);
}

piclib::Drawing ReadNamedDrawing(const std::string& name, StandardInput& input) {
  if (name == kNullDevice) return ReadDrawingBytes(name, {});
  if (name == kStandardInputName) {
    std::string_view bytes;
    try {
      bytes = input.Bytes();
    } catch (const errtrap::RunTimeError& error) {
      piclib::RaiseReadError(error, name, 0);
    }
    return ReadDrawingBytes(name, std::as_bytes(std::span(bytes.data(), bytes.size())));
  }
  return piclib::ReadDrawing(piclib::FindPictureFile(name));
}

}  // namespace toolkit
