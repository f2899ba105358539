/*
 * Turns a name into a drawing by handing bytes in memory or a found path to the piclib reader.
 * Both special names are tested before any file lookup. Bytes for "-" stay in the caller's
 * StandardInput, so later calls share them.
 */
#include "toolkit/drawing_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "errtrap/run_time_error.h"
#include "piclib/file_records.h"
#include "toolkit/escape.h"

namespace toolkit {

StandardInput::StandardInput(Reader read) : read_(std::move(read)) {}

const std::string& StandardInput::Bytes() {
  // The optional tells an empty input, which counts as read, from one not yet read; a throwing
  // reader leaves it unset.
  if (!bytes_) bytes_ = read_();
  return *bytes_;
}

piclib::Drawing ReadDrawingBytes(const std::string& name, std::span<const std::byte> bytes) {
  return piclib::ReadDrawing(bytes, name);
}

piclib::Drawing ReadNamedDrawing(const std::string& name, StandardInput* input) {
  if (name == kNullDevice) return ReadDrawingBytes(name, {});
  if (name == kStandardInputName && input != nullptr) {
    std::string_view bytes;
    try {
      bytes = input->Bytes();
    } catch (const errtrap::RunTimeError& error) {
      piclib::RaiseReadError(error, name, 0);
    }
    return ReadDrawingBytes(name, std::as_bytes(std::span(bytes.data(), bytes.size())));
  }
  return piclib::ReadDrawing(piclib::FindPictureFile(name));
}

}  // namespace toolkit

namespace toolkit {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = ShownName(path) + ": " + std::strerror(errno);
    return false;
  }
  char piece[64 * 1024];
  std::size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, file.get())) > 0) bytes.append(piece, got);
  // fread gives 0 at the end and on failure alike; what came before a failure stays in BYTES.
  if (std::ferror(file.get())) {
    error = ShownName(path) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace toolkit
