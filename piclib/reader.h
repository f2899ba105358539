// The reader: picture files read into values for programs of today. A call reads the file
// it is given and hands back a value the caller owns. It never creates or changes a file,
// never writes to the console, never prompts and never ends the program; failures are
// ReadError exceptions (and memory exhaustion std::bad_alloc). Calls share no mutable state,
// so several threads may read at once.
//
// What a record becomes is exactly what LoadDrawing makes of it (format versions, kind 100
// in both layouts, the sheet origin shift of old versions, continued texts and their marks),
// for any element count the header gives (up to 32767). The record walk (record_walk.h) and
// the entry layout with its chain search (entry_layout.h) belong to the reader too.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "piclib/element_table.h"
#include "piclib/pic_record.h"

namespace piclib {

// A failure to read a picture file. code() is the run-time error number of the error
// trap's table (53 File not found, 57 Device I/O error, 64 Bad file name, 75 Path/File
// access error, 5 for a blank continuation record, 14 for a text past 32767 bytes, ...), so
// that a caller can tell "not found" from "disk full". what() names the file and, where one
// is concerned, the record: "OLD.pic: record 7: Illegal function call"; MESSAGE is its last
// part (errtrap::ErrorMessage of the code, as the reader raises it).
class ReadError : public std::runtime_error {
 public:
  ReadError(int code, std::string file, std::int32_t record, const std::string& message);
  int code() const noexcept { return code_; }
  const std::string& file() const noexcept { return file_; }
  // The 1-based record concerned, 0 when the failure concerns the file as a whole.
  std::int32_t record() const noexcept { return record_; }

 private:
  int code_;
  std::string file_;
  std::int32_t record_;
};

// What a read does with a file that does not exist.
enum class MissingFile : std::uint8_t {
  kError,         // ReadError with code 53 (the default)
  kEmptyDrawing,  // a drawing without elements, as LoadDrawing's empty new file gives
};

struct ReadOptions {
  MissingFile missingFile = MissingFile::kError;
};

// The header's values as LoadDrawing hands them back, and the raw bytes behind them.
struct DrawingHeader {
  std::int16_t elementCount = 0;
  std::int16_t yScaleCode = 0;
  std::int16_t headerWord2 = 0;
  std::int16_t headerWord3 = 0;
  std::string sheetLetter = "A";  // "A" to "E"; any other byte gives "A"
  unsigned char sheetByte = 0;    // byte 8 as stored
  unsigned char versionChar = 0;  // byte 10 as stored
  std::int16_t formatVersion = 0;
};

// One element as a table row: columns 0 to 8 (column 8 always 0) and its text.
struct DrawingRow {
  ElementRow columns{};
  std::string text;
};

struct Drawing {
  std::string file;  // the path that was opened
  DrawingHeader header;
  std::vector<DrawingRow> rows;  // rows[i] is row i + 1; none for a count below 1
  // Whether the file holds what the load read: the number of records the load read that
  // the file lacks or holds only in part (read as LoadDrawing reads them, their missing
  // bytes 0), and the whole 16-byte records the file holds, header included. A file of no
  // bytes is the empty drawing (as LoadDrawing creates it): no record is missing there.
  std::int32_t recordsNotInFile = 0;
  std::int64_t fileRecords = 0;
};

// The header's values that RECORD, a drawing's record 1, gives, as ReadDrawing hands them
// back.
DrawingHeader DrawingHeaderOf(const PicRecord& record);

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
Drawing ReadDrawing(const std::string& path, const ReadOptions& options = {});

}  // namespace piclib
