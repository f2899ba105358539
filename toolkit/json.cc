/*
 * Builds JSON by appending to one string, with no tree in between. Key writes the comma and the
 * quoted name, and the typed writers call it before they append their value. Nothing records what
 * came before, so the caller must pass first for the opening member of each object and close what
 * it opens.
 */
#include "toolkit/json.h"

#include "toolkit/escape.h"

namespace toolkit::json {

// The object stays open: the caller appends the closing brace after its last member.
void BeginDocument(std::string& out, std::string_view tool, std::string_view mode) {
  out += '{';
  Text(out, "tool", tool, true);
  Text(out, "mode", mode);
}

// The name goes out unescaped, so it must hold no quote, backslash or control byte.
void Key(std::string& out, std::string_view name, bool first) {
  if (!first) out += ',';
  out += '"';
  out += name;
  out += "\":";
}

void AppendNumberText(std::string& out, long long value) {
  AppendNumber(out, value);
}

void Number(std::string& out, std::string_view name, long long value, bool first) {
  Key(out, name, first);
  AppendNumber(out, value);
}

void Bool(std::string& out, std::string_view name, bool value, bool first) {
  Key(out, name, first);
  out += value ? "true" : "false";
}

void Text(std::string& out, std::string_view name, std::string_view text, bool first) {
  Key(out, name, first);
  AppendJsonString(out, text);
}

void ItemSeparator(std::string& out, std::size_t i, bool lines) {
  if (i > 0) out += ',';
  if (lines) out += '\n';
}

void DrawingHeader(std::string& out, const piclib::DrawingHeader& header) {
  Key(out, "header");
  out += '{';
  Number(out, "elementCount", header.elementCount, true);
  Number(out, "yScaleCode", header.yScaleCode);
  Number(out, "headerWord2", header.headerWord2);
  Number(out, "headerWord3", header.headerWord3);
  Text(out, "sheetLetter", header.sheetLetter);
  // The view needs a char in memory to point at; its explicit length of 1 keeps a zero byte as
  // content.
  const char sheetByte = static_cast<char>(header.sheetByte);
  Text(out, "sheetByte", std::string_view(&sheetByte, 1));
  const char versionChar = static_cast<char>(header.versionChar);
  Text(out, "versionChar", std::string_view(&versionChar, 1));
  Number(out, "formatVersion", header.formatVersion);
  out += '}';
}

void RowMembers(std::string& out, std::int32_t row, const piclib::ElementRow& columns,
                std::string_view text) {
  Number(out, "row", row, true);
  Numbers(out, "columns", columns);
  Number(out, "kind", piclib::ElementKind(columns[2]));
  Text(out, "text", text);
}

}  // namespace toolkit::json
