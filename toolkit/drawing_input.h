// The drawings the tools are given by name on their command lines: "-" is standard input (a
// drawing read through a pipe), "/dev/null" an empty drawing (as git hands over the side of
// a file that is added or deleted), and any other name the picture file that
// piclib::FindPictureFile finds for it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "piclib/reader.h"

namespace toolkit {

inline constexpr std::string_view kStandardInputName = "-";
inline constexpr std::string_view kNullDevice = "/dev/null";

// Standard input, read whole the first time a drawing is taken from it, and kept for a
// second "-" (both operands of picdiff - -).
class StandardInput {
 public:
  using Reader = std::function<std::string()>;
  // READ reads all of standard input (platform::ReadStandardInput; a test hands in bytes).
  explicit StandardInput(Reader read);
  const std::string& Bytes();

 private:
  Reader read_;
  std::optional<std::string> bytes_;
};

// The drawing NAME names, read as the reader reads a file. Its file is NAME for "-" and
// "/dev/null", the path found otherwise. Raises piclib::ReadError as FindPictureFile and
// ReadDrawing do (a failed read of standard input names "-").
piclib::Drawing ReadNamedDrawing(const std::string& name, StandardInput& input);

// The drawing in BYTES, read as ReadDrawing reads a file of those bytes; NAME is its file.
// Raises piclib::ReadError naming NAME and the record, as ReadDrawing does.
piclib::Drawing ReadDrawingBytes(const std::string& name, std::span<const std::byte> bytes);

}  // namespace toolkit
