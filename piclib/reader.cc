// The reader: the loader core over files of its own. Every value a call works with lives in
// the call; run-time errors from the core and the file layer leave as ReadError.
#include "piclib/reader.h"

#include <optional>
#include <utility>

#include "errtrap/messages.h"
#include "errtrap/run_time_error.h"
#include "piclib/file_records.h"
#include "piclib/load_core.h"
#include "piclib/memory_records.h"
#include "piclib/picture_format.h"
#include "piclib/record_walk.h"
#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/record_file.h"

namespace piclib {
namespace {

// Reads the header and the rows of DRAWING from RECORDS, the records of a file of SIZE bytes;
// a run-time error leaves as the ReadError naming DRAWING's file and the record being read.
template <class Source>
void ReadRecords(Source& records, std::int64_t size, Drawing& drawing) {
  // The header and all rows share one try block, so a failure at any record is reported with the
  // number the source holds at that moment.
  try {
    records.ReadNumber(1);
    DrawingFormat format;
    DecodeDrawingHeader(records.Record(), drawing.header, format);
    // The count is a signed word from the file. Converted to size_t, -1 would become an enormous
    // size, so zero and negative counts leave the rows as they are.
    if (drawing.header.elementCount > 0)
      drawing.rows.resize(static_cast<std::size_t>(drawing.header.elementCount));
    // The source moves forward with each read, so the rows must be filled in order. The header's
    // count alone sets how many are read, not the file size.
    for (DrawingRow& row : drawing.rows) {
      ReadDrawingElement(records, format, row.columns, row.text);
    }
  } catch (const errtrap::RunTimeError& error) {
    RaiseReadError(error, drawing.file, records.RecordNumber());
  }
  // Integer division counts whole records only, the header included: 40 bytes give 2, and the 8
  // left over are not counted.
  drawing.fileRecords = size / kRecordLength;
  // With no bytes, MemoryRecords still counts the header read as not whole; the test on SIZE keeps
  // that out of the drawing.
  if (size > 0) drawing.recordsNotInFile = records.NotWhole();
}

}  // namespace

// Always throws, so callers need no return after it. They pass RECORD 0 when the failure comes
// before any record is read.
void RaiseReadError(const errtrap::RunTimeError& error, const std::string& file,
                    std::int32_t record) {
  throw ReadError(error.number, file, record, std::string(errtrap::ErrorMessage(error.number)));
}

std::optional<platform::RecordFile> OpenForReading(const std::string& path,
                                                   MissingFile missingFile) {
  try {
    return platform::RecordFile(path, platform::OpenDisposition::kOpenExisting);
  } catch (const errtrap::RunTimeError& error) {
    // Only a file that is not found, and only under kEmptyDrawing, gets past this test to the
    // empty result below; every other run-time error leaves as a ReadError.
    if (error.number != errtrap::kFileNotFound || missingFile != MissingFile::kEmptyDrawing)
      RaiseReadError(error, path, 0);
  }
  return std::nullopt;
}

// Keeps the version both as the raw byte and as a number, since the number loses information: 'A'
// is stored as versionChar 'A' with formatVersion 0. FORMAT is derived from the decoded header,
// not from that number.
void DecodeDrawingHeader(const PicRecord& record, DrawingHeader& header, DrawingFormat& format) {
  PicHeader decoded;
  DecodeHeader(record, decoded);
  header.elementCount = decoded.ElementCount;
  header.yScaleCode = decoded.YScaleCode;
  header.headerWord2 = decoded.HeaderWord2;
  header.headerWord3 = decoded.HeaderWord3;
  header.sheetLetter = SheetLetterText(decoded.SheetLetter);
  header.sheetByte = decoded.SheetLetter;
  header.versionChar = decoded.VersionChar;
  FormatVersion(decoded, header.formatVersion);
  format = DrawingFormatOf(decoded);
}

// For callers that need the header alone; the format is worked out as well and dropped.
DrawingHeader DrawingHeaderOf(const PicRecord& record) {
  DrawingHeader header;
  DrawingFormat format;
  DecodeDrawingHeader(record, header, format);
  return header;
}

// The name exactly as given wins over the one with the extension added. Once that first test
// fails, errors name the candidate, so the message can show an extension the caller did not type.
std::string FindPictureFile(const std::string& name) {
  if (platform::FileExistsAsGiven(name)) return name;
  // A name that already ends in the extension, in upper or lower case, is not given a second one.
  const std::string candidate = platform::EndsWithIgnoringAsciiCase(name, kPicExtension)
                                    ? name
                                    : name + std::string(kPicExtension);
  std::string path;
  bool exists = false;
  try {
    platform::ResolveDosName(candidate, path, exists);
  } catch (const errtrap::RunTimeError& error) {
    RaiseReadError(error, candidate, 0);
  }
  if (!exists) {
    throw ReadError(errtrap::kFileNotFound, candidate, 0,
                    std::string(errtrap::ErrorMessage(errtrap::kFileNotFound)));
  }
  return path;
}

Drawing ReadDrawing(const std::filesystem::path& path, const ReadOptions& options) {
  Drawing drawing;
  drawing.file = path.native();
  // Declared before the records, which receive a pointer to it, so the file is destroyed after
  // them. An empty optional becomes a null pointer and size 0.
  std::optional<platform::RecordFile> file = OpenForReading(drawing.file, options.missingFile);
  FileRecords records(file ? &*file : nullptr);
  ReadRecords(records, file ? file->Size() : 0, drawing);
  return drawing;
}

// NAME is not opened or looked up here; it becomes the drawing's file name, which a ReadError then
// carries.
Drawing ReadDrawing(std::span<const std::byte> bytes, std::string_view name) {
  Drawing drawing;
  drawing.file = name;
  // Holds a view of BYTES, not a copy, so the memory must stay valid and unchanged until the rows
  // are read.
  MemoryRecords records(bytes);
  ReadRecords(records, static_cast<std::int64_t>(bytes.size()), drawing);
  return drawing;
}

}  // namespace piclib
