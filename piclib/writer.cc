// The writer: a drawing checked row by row against what the loader can give back, then
// stored record by record into a sink (memory, or a file replaced whole through platform/).
#include "piclib/writer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "errtrap/messages.h"
#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "errtrap/word.h"
#include "piclib/load_core.h"
#include "piclib/pic_record.h"
#include "piclib/picture_format.h"
#include "platform/file_replacement.h"

namespace piclib {
namespace {

constexpr char kBlankMark = '|';
constexpr char kContinuationMark = '~';
constexpr std::size_t kTailBytes = 8;
constexpr std::size_t kFullBytes = kRecordLength;
constexpr std::string_view kEmptyTextMark = "NUL!";
constexpr std::size_t kMostRows = 32767;
// Records are handed to the sink in pieces of about this size.
constexpr std::size_t kSinkPiece = 64 * 1024;

[[noreturn]] void Refuse(const std::string& file, std::int32_t row, int code,
                         const std::string& reason) {
  throw WriteError(code, file, row, reason);
}

// The length of the piece a continued text S (blanks stored as marks) keeps in its last
// continuation record, which holds the text's first bytes: one that ends in a byte other
// than "~" (a piece ending in "~" would be continued), no longer than a record, as long as
// the fewest records need and no longer. 0 when the first 16 bytes are all "~".
std::size_t FrontPieceLength(std::string_view s) {
  const std::size_t n = s.size();
  auto middleRecords = [n](std::size_t front) {
    const std::size_t rest = n - front;  // the tail's 7 bytes, then 15 to a record
    return rest > kTailBytes - 1 ? (rest - (kTailBytes - 1) + kFullBytes - 2) / (kFullBytes - 1)
                                 : std::size_t{0};
  };
  std::size_t longest = 0;
  for (std::size_t l = std::min(kFullBytes, n); l > 0 && longest == 0; --l) {
    if (s[l - 1] != kContinuationMark) longest = l;
  }
  if (longest == 0) return 0;
  const std::size_t fewest = middleRecords(longest);
  for (std::size_t l = 1;; ++l) {
    if (s[l - 1] != kContinuationMark && middleRecords(l) == fewest) return l;
  }
}

// Whether TEXT goes into the tail text alone.
bool FitsTail(std::string_view text) {
  return text == kEmptyTextMark || (text.size() <= kTailBytes && text.back() != kContinuationMark);
}

// Refuses what the loader cannot give back for row ROW of FILE.
void CheckText(const std::string& file, std::int32_t row, const std::string& text) {
  if (text.size() > errtrap::kMaxTextLength)
    Refuse(file, row, errtrap::kOutOfStringSpace, "a text of more than 32767 bytes");
  if (text.empty())
    Refuse(file, row, errtrap::kIllegalFunctionCall,
           "an empty text (the empty text is stored as \"NUL!\", which reads back as such)");
  if (text.find(kBlankMark) != std::string::npos)
    Refuse(file, row, errtrap::kIllegalFunctionCall,
           "a text that holds \"|\" (\"|\" is stored for a blank)");
  if (!FitsTail(text) && FrontPieceLength(text) == 0)
    Refuse(file, row, errtrap::kIllegalFunctionCall,
           "a text whose first 16 bytes are all \"~\" (the continuation mark)");
}

void CheckColumnsZero(const std::string& file, std::int32_t row, const ElementRow& columns,
                      std::initializer_list<int> unused, std::string_view kind) {
  for (int column : unused) {
    if (columns[column] != 0)
      Refuse(file, row, errtrap::kIllegalFunctionCall,
             "column " + std::to_string(column) + " of " + std::string(kind) +
                 " is not stored and must be 0");
  }
}

// The packed word of the old kind-100 layout that the loader re-encodes to COLUMN3, if any.
bool OldPackedWord(std::int16_t column3, std::int16_t& word) {
  word = errtrap::Wrap16(std::int64_t{column3 >> 6} * 16 + (column3 & 7));
  return ReencodeOldPackedWord(word) == column3;
}

// Column 5 of a kind-100 row as the loader derives it from column 3.
std::int16_t Kind100Column5(std::int16_t column3, const DrawingFormat& format) {
  if (format.decrementColumn5 && column3 != -1) return errtrap::Wrap16(column3 - 1);
  return column3;
}

void CheckRow(const std::string& file, std::int32_t row, const DrawingRow& element,
              const DrawingFormat& format) {
  const ElementRow& columns = element.columns;
  const std::int16_t kind = ElementKind(columns[2]);
  if (columns[8] != 0) Refuse(file, row, errtrap::kIllegalFunctionCall, "column 8 is not 0");
  if (kind == kTextKind) {
    CheckColumnsZero(file, row, columns, {4, 5, 6, 7}, "a text element");
    CheckText(file, row, element.text);
    return;
  }
  if (kind == kKind100) {
    CheckColumnsZero(file, row, columns, {4, 6, 7}, "a kind-100 element");
    if (columns[5] != Kind100Column5(columns[3], format))
      Refuse(file, row, errtrap::kIllegalFunctionCall,
             "column 5 of a kind-100 element is not what its column 3 gives");
    if (!format.oldKind100Layout) {
      CheckText(file, row, element.text);
      return;
    }
    std::int16_t word = 0;
    if (!OldPackedWord(columns[3], word))
      Refuse(file, row, errtrap::kIllegalFunctionCall,
             "a packed word with bits 3 to 5 set, which the old kind-100 layout cannot hold");
    if (element.text.size() > kTailBytes)
      Refuse(file, row, errtrap::kIllegalFunctionCall,
             "a text of more than 8 bytes in the old kind-100 layout");
    if (!element.text.empty() && element.text.back() == ' ')
      Refuse(file, row, errtrap::kIllegalFunctionCall,
             "a text ending in a blank in the old kind-100 layout");
    return;
  }
  if (!element.text.empty())
    Refuse(file, row, errtrap::kIllegalFunctionCall,
           "a text on an element of kind " + std::to_string(kind) + ", which has none");
  if (kind == kEmptyKind && format.shiftToOrigin && (columns[0] != 0 || columns[1] != 0))
    Refuse(file, row, errtrap::kIllegalFunctionCall,
           "a kind-0 element away from (0, 0) in a format version below 2");
}

void CheckDrawing(const std::string& file, const Drawing& drawing, PicHeader& header,
                  DrawingFormat& format) {
  const DrawingHeader& values = drawing.header;
  if (drawing.rows.size() > kMostRows)
    Refuse(file, 0, errtrap::kOverflow, "more than 32767 elements");
  const bool countFits = drawing.rows.empty() ? values.elementCount <= 0
                                              : static_cast<std::size_t>(std::max<std::int16_t>(
                                                    values.elementCount, 0)) == drawing.rows.size();
  if (!countFits)
    Refuse(file, 0, errtrap::kIllegalFunctionCall,
           "the element count " + std::to_string(values.elementCount) +
               " is not the number of rows, " + std::to_string(drawing.rows.size()));
  header.ElementCount = values.elementCount;
  header.YScaleCode = values.yScaleCode;
  header.HeaderWord2 = values.headerWord2;
  header.HeaderWord3 = values.headerWord3;
  header.SheetLetter = values.sheetByte;
  header.VersionChar = values.versionChar;
  if (SheetLetterText(values.sheetByte) != values.sheetLetter)
    Refuse(file, 0, errtrap::kIllegalFunctionCall,
           "the sheet letter \"" + values.sheetLetter + "\" does not follow from the sheet byte");
  std::int16_t version = 0;
  FormatVersion(header, version);
  if (version != values.formatVersion)
    Refuse(file, 0, errtrap::kIllegalFunctionCall,
           "the format version " + std::to_string(values.formatVersion) +
               " does not follow from the version character");
  format = DrawingFormatOf(header);
  for (std::size_t i = 0; i < drawing.rows.size(); ++i) {
    CheckRow(file, static_cast<std::int32_t>(i + 1), drawing.rows[i], format);
  }
}

// Records appended to a buffer, handed to SINK (a callable taking std::string_view) in pieces.
template <class Sink>
class RecordOut {
 public:
  explicit RecordOut(Sink& sink) : sink_(sink) { buffer_.reserve(kSinkPiece + kFullBytes); }

  void Word(std::int16_t word) {
    const auto bits = static_cast<std::uint16_t>(word);
    buffer_ += static_cast<char>(bits & 0xFF);
    buffer_ += static_cast<char>(bits >> 8);
  }
  // TEXT and blanks up to WIDTH bytes, the blanks of TEXT as marks when MARKBLANKS.
  void Text(std::string_view text, std::size_t width, bool markBlanks, bool continued = false) {
    const std::size_t at = buffer_.size();
    buffer_ += text;
    if (markBlanks)
      std::replace(buffer_.begin() + static_cast<std::ptrdiff_t>(at), buffer_.end(), ' ',
                   kBlankMark);
    if (continued) buffer_ += kContinuationMark;
    buffer_.append(width - (buffer_.size() - at), ' ');
    if (buffer_.size() >= kSinkPiece) Flush();
  }
  void Flush() {
    if (!buffer_.empty()) sink_(std::string_view(buffer_));
    buffer_.clear();
  }

 private:
  Sink& sink_;
  std::string buffer_;
};

template <class Sink>
void StoreText(RecordOut<Sink>& out, std::string_view text) {
  if (text == kEmptyTextMark) {
    out.Text("", kTailBytes, true);
    return;
  }
  if (FitsTail(text)) {
    out.Text(text, kTailBytes, true);
    return;
  }
  // Read back, each continuation piece goes in front of the text read so far: the tail text
  // holds the text's last bytes, the last continuation record its first.
  const std::size_t front = FrontPieceLength(text);
  const std::string_view rest = text.substr(front);
  const std::size_t tailStart = rest.size() - std::min(rest.size(), kTailBytes - 1);
  out.Text(rest.substr(tailStart), kTailBytes, true, true);
  for (std::size_t end = tailStart; end > 0;) {
    const std::size_t start = end > kFullBytes - 1 ? end - (kFullBytes - 1) : 0;
    out.Text(rest.substr(start, end - start), kFullBytes, true, true);
    end = start;
  }
  out.Text(text.substr(0, front), kFullBytes, true);
}

template <class Sink>
void StoreDrawing(const Drawing& drawing, const PicHeader& header, const DrawingFormat& format,
                  Sink& sink) {
  RecordOut<Sink> out(sink);
  for (std::int16_t word :
       {header.ElementCount, header.YScaleCode, header.HeaderWord2, header.HeaderWord3}) {
    out.Word(word);
  }
  const char bytes[8] = {static_cast<char>(header.SheetLetter), 0,
                         static_cast<char>(header.VersionChar)};
  out.Text(std::string_view(bytes, 8), 8, false);
  for (const DrawingRow& row : drawing.rows) {
    ElementRow words = row.columns;
    const std::int16_t kind = ElementKind(words[2]);
    // The loader moves the elements of old versions by the sheet origin; stored, they are
    // moved back. Kind 0 is always read at (0, 0), which the check has made sure of.
    if (format.shiftToOrigin) {
      ShiftRowToOrigin(words, kind, errtrap::Wrap16(-format.xOffset),
                       errtrap::Wrap16(-format.yOffset));
    }
    if (kind == kKind100 && format.oldKind100Layout) OldPackedWord(row.columns[3], words[3]);
    if (IsTextKind(kind)) {
      for (int w = 0; w < 4; ++w) out.Word(words[w]);
      if (kind == kKind100 && format.oldKind100Layout) {
        out.Text(row.text, kTailBytes, false);
      } else {
        StoreText(out, row.text);
      }
    } else {
      for (int w = 0; w < 8; ++w) out.Word(words[w]);
    }
  }
  out.Flush();
}

}  // namespace

void CompleteHeader(DrawingHeader& header) {
  header.sheetLetter = SheetLetterText(header.sheetByte);
  PicHeader bytes;
  bytes.VersionChar = header.versionChar;
  FormatVersion(bytes, header.formatVersion);
}

std::vector<std::byte> EncodeDrawing(const Drawing& drawing) {
  PicHeader header;
  DrawingFormat format;
  CheckDrawing("", drawing, header, format);
  std::vector<std::byte> bytes;
  auto append = [&bytes](std::string_view piece) {
    const auto* data = reinterpret_cast<const std::byte*>(piece.data());
    bytes.insert(bytes.end(), data, data + piece.size());
  };
  StoreDrawing(drawing, header, format, append);
  return bytes;
}

void WriteDrawing(const std::filesystem::path& path, const Drawing& drawing) {
  const std::string file = path.native();
  PicHeader header;
  DrawingFormat format;
  CheckDrawing(file, drawing, header, format);
  try {
    platform::FileReplacement replacement(file);
    auto write = [&replacement](std::string_view piece) { replacement.Write(piece); };
    StoreDrawing(drawing, header, format, write);
    replacement.Commit();
  } catch (const errtrap::RunTimeError& error) {
    throw WriteError(error.number, file, 0, std::string(errtrap::ErrorMessage(error.number)));
  }
}

}  // namespace piclib
