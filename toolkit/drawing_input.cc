#include "toolkit/drawing_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "piclib/file_records.h"
#include "piclib/load_core.h"
#include "toolkit/escape.h"

namespace toolkit {
namespace {

// The loader core's record source (load_core.h) over bytes in memory: record n is bytes
// 16(n-1) to 16n-1, and bytes past the end read as 0, as a file's do.
class ByteRecords {
 public:
  explicit ByteRecords(std::span<const std::byte> bytes) : bytes_(bytes) {}

  const piclib::PicRecord& Record() const { return record_; }
  std::int32_t RecordNumber() const { return number_; }

  void ReadNumber(std::int32_t number) {
    number_ = number;
    if (number == std::numeric_limits<std::int32_t>::max()) {
      errtrap::RaiseError(errtrap::kOverflow);
    }
    record_ = piclib::PicRecord{};
    const std::size_t size = record_.bytes.size();
    const std::size_t start = static_cast<std::size_t>(number - 1) * size;
    if (start < bytes_.size()) {
      const std::size_t length = std::min(size, bytes_.size() - start);
      std::memcpy(record_.bytes.data(), bytes_.data() + start, length);
    }
    if (start + size > bytes_.size()) ++notWhole_;
    next_ = number + 1;
  }
  std::int32_t NotWhole() const { return notWhole_; }
  void ReadElement() { ReadNumber(next_); }
  void ReadContinuation() { ReadNumber(next_); }

  char* ChainBuffer() {
    if (!chain_) chain_ = std::make_unique_for_overwrite<char[]>(errtrap::kMaxTextLength);
    return chain_.get();
  }

 private:
  std::span<const std::byte> bytes_;
  piclib::PicRecord record_;
  std::int32_t number_ = 0;
  std::int32_t next_ = 1;
  std::int32_t notWhole_ = 0;
  std::unique_ptr<char[]> chain_;
};

}  // namespace

StandardInput::StandardInput(Reader read) : read_(std::move(read)) {}

const std::string& StandardInput::Bytes() {
  if (!bytes_) bytes_ = read_();
  return *bytes_;
}

piclib::Drawing ReadDrawingBytes(const std::string& name, std::span<const std::byte> bytes) {
  piclib::Drawing drawing;
  drawing.file = name;
  ByteRecords records(bytes);
  try {
    records.ReadNumber(1);
    piclib::DrawingFormat format;
    piclib::DecodeDrawingHeader(records.Record(), drawing.header, format);
    if (drawing.header.elementCount > 0)
      drawing.rows.resize(static_cast<std::size_t>(drawing.header.elementCount));
    for (piclib::DrawingRow& row : drawing.rows) {
      piclib::ReadDrawingElement(records, format, row.columns, row.text);
    }
  } catch (const errtrap::RunTimeError& error) {
    piclib::RaiseReadError(error, name, records.RecordNumber());
  }
  drawing.fileRecords = static_cast<std::int64_t>(bytes.size() / piclib::kRecordLength);
  if (!bytes.empty()) drawing.recordsNotInFile = records.NotWhole();
  return drawing;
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
  if (std::ferror(file.get())) {
    error = ShownName(path) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace toolkit
