// The one way bytes from a drawing (element texts) enter a DXF file: as the value of one
// group, on one line, that no reader can take for a group code, an entity or an escape that
// the text did not hold.
//
// A DXF file is a sequence of lines, a group code and its value on the next; a value cannot
// hold a line break, and readers decode two escapes inside values: the caret for control
// characters (^J is a line feed, "^ " a caret) and \U+XXXX for a character of Unicode.
// Printable ASCII stays as it is. Every other byte is escaped, so the value is plain ASCII and
// the same to every reader whatever code page it assumes:
//   0x00 to 0x1F              ^@ to ^_ (the caret and the byte plus 0x40)
//   ^                         "^ " (a caret and a blank)
//   0x7F to 0xFF              \U+007F to \U+00FF, the code point of the same value (as the
//                             tools' JSON reads a byte), four upper-case hex digits
//   \ before U+ or M+         \U+005C, so that the text's own "\U+0041" stays those
//   (either letter case)      characters (\M+ is the escape of double-byte code pages)
// AutoCAD's %% codes (%%d for a degree sign, ...) stay as they are: they are bytes of the
// text, which CAD programs show as their symbols.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pictures {

// Appends BYTES as a DXF group value, escaped as above.
void AppendDxfText(std::string& out, std::string_view bytes);

// BYTES escaped as AppendDxfText does, cut into pieces of at most MAXBYTES (7 or more) bytes
// each, never inside the escape of one byte; in order, their concatenation is the whole
// escaped text. An empty text gives one empty piece.
std::vector<std::string> DxfTextPieces(std::string_view bytes, std::size_t maxBytes);

}  // namespace pictures
