// The JSON that the tools write, one layout for picdump and picdiff: members without blanks,
// each item of a document's arrays of rows, records, entries, differences and pairs on a
// line of its own (JSON Lines output puts a whole document on one line), and the objects
// that stand for the same values written by the same functions: the header of a drawing and
// a table row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "piclib/element_table.h"
#include "piclib/reader.h"

namespace toolkit::json {

// Opens a tool's JSON document: {"tool":TOOL,"mode":MODE, every other member to follow.
void BeginDocument(std::string& out, std::string_view tool, std::string_view mode);

// Appends ,"NAME": (the comma only when FIRST is false).
void Key(std::string& out, std::string_view name, bool first = false);
void Number(std::string& out, std::string_view name, long long value, bool first = false);
void Bool(std::string& out, std::string_view name, bool value, bool first = false);
void Text(std::string& out, std::string_view name, std::string_view text, bool first = false);

void AppendNumberText(std::string& out, long long value);

// NAME with the numbers of VALUES as an array.
template <class Values>
void Numbers(std::string& out, std::string_view name, const Values& values) {
  Key(out, name);
  out += '[';
  bool first = true;
  for (const auto value : values) {
    if (!first) out += ',';
    first = false;
    AppendNumberText(out, value);
  }
  out += ']';
}

// The separator before item I of an array: a line break before each item (after a comma
// for all but the first), or only the comma where the JSON is one line.
void ItemSeparator(std::string& out, std::size_t i, bool lines = true);

// "header": the header's values as ReadDrawing hands them back: elementCount, yScaleCode,
// headerWord2, headerWord3, sheetLetter (the letter LoadDrawing makes of byte 8, "A" to
// "E"), sheetByte (byte 8 as stored), versionChar (byte 10 as stored) and formatVersion.
void DrawingHeader(std::string& out, const piclib::DrawingHeader& header);

// The members of a table row: row, columns (the nine columns 0 to 8), kind (the low byte of
// column 2) and text, the first without a comma before it.
void RowMembers(std::string& out, std::int32_t row, const piclib::ElementRow& columns,
                std::string_view text);

}  // namespace toolkit::json
