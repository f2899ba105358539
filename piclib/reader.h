// The reader: picture files read into values for programs of today. A call reads the file
// (or the bytes) it is given and hands back a value the caller owns. It never creates or
// changes a file, never writes to the console, never prompts and never ends the program;
// failures are ReadError exceptions (error.h; memory exhaustion std::bad_alloc). Calls share
// no mutable state, so several threads may read at once.
//
// What a record becomes is exactly what LoadDrawing makes of it (format versions, kind 100
// in both layouts, the sheet origin shift of old versions, continued texts and their marks),
// for any element count the header gives (up to 32767). The record walk (record_walk.h) and
// the entry layout with its chain search (entry_layout.h) belong to the reader too; the
// writer (writer.h) writes drawings back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "piclib/drawing.h"
#include "piclib/element.h"
#include "piclib/error.h"
#include "piclib/version.h"

namespace piclib {

// What a read does with a file that does not exist.
enum class MissingFile : std::uint8_t {
  kError,         // ReadError with code 53 (the default)
  kEmptyDrawing,  // a drawing without elements, as LoadDrawing's empty new file gives
};

struct ReadOptions {
  MissingFile missingFile = MissingFile::kError;
};

// The path to open for the picture-file name NAME, as a user of today types it: NAME itself
// when it names an existing file that is no directory; otherwise NAME with ".pic" added
// unless it already ends in ".pic" (any letter case), found by the DOS name rules (backslash
// as a separator, letter case ignored). Raises ReadError (53 when nothing is found, 64 for a
// refused name, 76 for a missing directory). Creates nothing.
std::string FindPictureFile(const std::string& name);

// Reads the drawing in the picture file at PATH (opened as given, no name rules, for reading
// only and never created). Raises ReadError: 53 for a missing file (unless OPTIONS read it as
// empty), 76 for a missing directory, 75 for something that is no regular file, the errno
// table's number for a failed open or read (57 for EIO, naming the record), 5 at a blank
// continuation record and 14 at a text past 32767 bytes, where LoadDrawing's trap would end
// the program.
Drawing ReadDrawing(const std::filesystem::path& path, const ReadOptions& options = {});

// Reads the drawing held in BYTES, a picture file's content, exactly as ReadDrawing reads a
// file of those bytes: the same drawing, or the same ReadError (5 and 14 at the same record).
// NAME stands for the file in Drawing::file and in the errors' messages. The bytes are not
// kept.
Drawing ReadDrawing(std::span<const std::byte> bytes, std::string_view name = {});

}  // namespace piclib
