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
// The most bytes a load can read: the header and 32767 elements, each continued over the
// most records a text of 32767 bytes takes. Standard input is read up to here and no
// further, so that an endless stream (/dev/zero) does not take all memory.
inline constexpr std::size_t kLargestDrawingBytes = std::size_t{16} * (1 + 32767 * (1 + 2185));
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
// "/dev/null", the path found otherwise. Without INPUT, "-" is a name like any other (a
// list of pairs read from standard input names files only). Raises piclib::ReadError as
// FindPictureFile and ReadDrawing do (a failed read of standard input names "-").
piclib::Drawing ReadNamedDrawing(const std::string& name, StandardInput* input);

// Reads the file at PATH whole into BYTES (the list of --pairs-from, say). False with ERROR
// set to "PATH: the system's reason" when it cannot.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// The drawing in BYTES, read as ReadDrawing reads a file of those bytes; NAME is its file.
// Raises piclib::ReadError naming NAME and the record, as ReadDrawing does.
piclib::Drawing ReadDrawingBytes(const std::string& name, std::span<const std::byte> bytes);

}  // namespace toolkit
