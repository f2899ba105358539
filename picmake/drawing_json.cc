// picdump's JSON of a drawing turned back into the drawing, field by field.
#include "picmake/drawing_json.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "piclib/element.h"
#include "piclib/writer.h"

namespace picmake {
namespace {

using toolkit::Json;

// WHERE is the member's path in the document, such as "rows[2].columns[5]", built up by the
// callers. Since this never returns, the code after a failed check can rely on what was checked.
[[noreturn]] void Fail(const std::string& where, const std::string& why) {
  throw DrawingJsonError(where + ": " + why);
}

// Null stands for a missing member, which lets callers tell it from one that is present but wrong.
// The pointer refers into OBJECT and lasts no longer than it does.
const Json* Member(const Json& object, std::string_view name) {
  return object.Has(name) ? &object[name] : nullptr;
}

std::int16_t Word(const Json& value, const std::string& where) {
  constexpr std::int64_t low = std::numeric_limits<std::int16_t>::min();
  constexpr std::int64_t high = std::numeric_limits<std::int16_t>::max();
  // The type is tested before the value is read as a number, and the range while it is still 64
  // bits wide: 32768 is refused here, where the cast below would make it -32768.
  if (value.type != Json::Type::kNumber || value.Int() < low || value.Int() > high)
    Fail(where, "needs a whole number from -32768 to 32767");
  return static_cast<std::int16_t>(value.Int());
}

std::int16_t OptionalWord(const Json& object, std::string_view name, const std::string& where) {
  // Only a missing member gives 0; one that is present with a wrong type or range still fails.
  const Json* value = Member(object, name);
  return value == nullptr ? std::int16_t{0} : Word(*value, where + "." + std::string(name));
}

// A string member of one byte, or DEFAULTBYTE when it is missing.
unsigned char OneByte(const Json& object, std::string_view name, const std::string& where,
                      unsigned char defaultByte) {
  const Json* value = Member(object, name);
  if (value == nullptr) return defaultByte;
  if (value->type != Json::Type::kString || value->text.size() != 1)
    Fail(where + "." + std::string(name), "needs a text of one character");
  return static_cast<unsigned char>(value->text[0]);
}

piclib::DrawingRow Row(const Json& item, const std::string& where) {
  if (item.type != Json::Type::kObject) Fail(where, "needs an object");
  piclib::DrawingRow row;
  const Json* columns = Member(item, "columns");
  // The size test also keeps the loop below inside the row's nine columns. With 8 items, column 8
  // stays as a new row has it.
  if (columns == nullptr || columns->type != Json::Type::kArray ||
      (columns->items.size() != 8 && columns->items.size() != 9))
    Fail(where + ".columns", "needs 8 or 9 whole numbers (columns 0 to 8)");
  for (std::size_t c = 0; c < columns->items.size(); ++c) {
    row.columns[c] = Word(columns->items[c], where + ".columns[" + std::to_string(c) + "]");
  }
  // The kind is only checked, never stored, and needs column 2 filled first: a column 2 of 260
  // (0x0104) goes with kind 4.
  if (const Json* kind = Member(item, "kind");
      kind != nullptr && Word(*kind, where + ".kind") != piclib::ElementKind(row.columns[2]))
    Fail(where + ".kind", "is not the low byte of column 2, the kind word");
  // Whether the kind may have a text, or must have one, is not checked here; the writer refuses
  // such rows.
  if (const Json* text = Member(item, "text")) {
    if (text->type != Json::Type::kString) Fail(where + ".text", "needs a text");
    row.text = text->text;
  }
  return row;
}

}  // namespace

piclib::Drawing DrawingFromJson(const Json& document) {
  if (document.type != Json::Type::kObject) Fail("the JSON", "needs an object");
  if (const Json* mode = Member(document, "mode");
      mode != nullptr && (mode->type != Json::Type::kString || mode->text != "drawing"))
    Fail("mode", "needs \"drawing\" (the JSON of picdump --json FILE)");
  piclib::Drawing drawing;
  piclib::DrawingHeader& header = drawing.header;
  // Stands in for a missing header, so that each field takes its default by the usual path: words
  // 0, sheet "A", version character "3".
  static const Json kNoHeader = [] {
    Json empty;
    empty.type = Json::Type::kObject;
    return empty;
  }();
  const Json* given = Member(document, "header");
  if (given != nullptr && given->type != Json::Type::kObject) Fail("header", "needs an object");
  const Json& fields = given != nullptr ? *given : kNoHeader;
  header.yScaleCode = OptionalWord(fields, "yScaleCode", "header");
  header.headerWord2 = OptionalWord(fields, "headerWord2", "header");
  header.headerWord3 = OptionalWord(fields, "headerWord3", "header");
  // The sheet byte as stored where it is given, and the letter checked against it; else the
  // letter, one that the byte gives back.
  const bool byteGiven = Member(fields, "sheetByte") != nullptr;
  if (byteGiven) {
    header.sheetByte = OneByte(fields, "sheetByte", "header", 'A');
  } else {
    header.sheetByte = OneByte(fields, "sheetLetter", "header", 'A');
    if (header.sheetByte < 'A' || header.sheetByte > 'E')
      Fail("header.sheetLetter", "needs one of \"A\" to \"E\"");
  }
  header.versionChar = OneByte(fields, "versionChar", "header", '3');
  // Must come after sheetByte and versionChar are set and before the checks below, which compare
  // the document's derived values with the ones computed here.
  piclib::CompleteHeader(header);
  if (byteGiven && Member(fields, "sheetLetter") != nullptr &&
      OneByte(fields, "sheetLetter", "header", 'A') !=
          static_cast<unsigned char>(header.sheetLetter[0]))
    Fail("header.sheetLetter",
         "does not follow from sheetByte (\"A\" to \"E\" as stored, \"A\" for any other byte)");
  if (const Json* version = Member(fields, "formatVersion");
      version != nullptr && Word(*version, "header.formatVersion") != header.formatVersion)
    Fail("header.formatVersion",
         "does not follow from versionChar (a digit gives its value, "
         "any other character 0)");

  const Json* rows = Member(document, "rows");
  if (rows != nullptr && rows->type != Json::Type::kArray) Fail("rows", "needs an array");
  if (rows != nullptr) {
    for (std::size_t i = 0; i < rows->items.size(); ++i) {
      // Paths count rows from 0, while the writer's errors count them from 1.
      drawing.rows.push_back(Row(rows->items[i], "rows[" + std::to_string(i) + "]"));
    }
  }
  // Read even when rows decide the count, so a malformed elementCount is refused in every case.
  const std::int16_t count = OptionalWord(fields, "elementCount", "header");
  // The number of rows overrides the given count: 5 with three rows becomes 3. Above 32767 rows
  // the cast would wrap, so the count is left alone; the writer refuses such a drawing by its size
  // before it looks at the count.
  if (drawing.rows.size() <= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    header.elementCount = static_cast<std::int16_t>(drawing.rows.size());
  // A negative count can go with no rows, and the writer stores it as it is, so -4 survives the
  // round trip.
  if (drawing.rows.empty() && count < 0) header.elementCount = count;
  return drawing;
}

}  // namespace picmake
