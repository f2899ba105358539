// How the tools (picdump, picdiff) write texts and bytes: quoted texts with escapes for the
// bytes a report cannot show, names in messages, JSON strings, and bytes in hexadecimal.
#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// Appends TEXT between double quotes. Printable ASCII stands as it is, except "\" and the
// quotation mark, which get a backslash. Every byte below 0x20 (NUL included), 0x7F, every
// byte above it, and each blank of the run of blanks at the end of TEXT is \xHH: always two
// upper-case hex digits, so that \x00 followed by a digit reads unambiguously.
void AppendQuotedText(std::string& out, std::string_view text);

// NAME as a message shows it: as it stands when every byte is printable ASCII, without a
// quotation mark and without a blank at the end; otherwise quoted and escaped as
// AppendQuotedText does, so that no byte of a name acts on the terminal that shows it.
std::string ShownName(std::string_view name);
// Whether ShownName shows NAME as it stands.
bool ShownAsItStands(std::string_view name);

// ARG as a usage message shows what was typed: in single quotes, or quoted and escaped as
// ShownName does when it holds a byte that could act on the terminal.
std::string TypedArgument(std::string_view arg);

// Appends TEXT as a JSON string: each byte becomes the code point of the same value (0x80
// to 0xFF are U+0080 to U+00FF, written in UTF-8). The quotation mark and "\" get a
// backslash; the other bytes below 0x20, DEL (0x7F) and the C1 controls 0x80 to 0x9F are
// \u00XX, so that none reaches a terminal raw.
void AppendJsonString(std::string& out, std::string_view text);

// Appends BYTES as pairs of upper-case hex digits separated by one blank.
void AppendHexBytes(std::string& out, std::string_view bytes);

// Appends VALUE in decimal, right-aligned in WIDTH characters (no padding for WIDTH 0).
void AppendNumber(std::string& out, long long value, int width = 0);

// Appends VALUE with at most six significant digits, in plain or in exponent form, whichever
// is shorter (as CSS and SVG numbers take it), and without trailing zeros.
void AppendReal(std::string& out, double value);

}  // namespace toolkit
