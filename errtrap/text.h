// Texts: std::string holding raw bytes (NUL and bytes above 0x7F included), positions
// counted from 1. The shared text helpers live here, each once; letter case is in platform/ascii.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace errtrap {

// The longest text; a text that would grow past it raises 14 (Out of string space).
inline constexpr std::size_t kMaxTextLength = 32767;

// Removes the trailing blanks (the byte 0x20 only; NUL bytes and tabs stay).
void TrimTrailingBlanks(std::string& text);
// The same for a view: shortens TEXT, which keeps pointing into the bytes it viewed.
void TrimTrailingBlanks(std::string_view& text);

// Appends MORE to TEXT; raises 14 when the result would pass kMaxTextLength.
void AppendText(std::string& text, std::string_view more);

// Compares byte by byte as unsigned values over the shorter length, then by length:
// negative, 0 or positive. Texts are equal only when length and bytes agree.
int CompareTexts(const std::string& a, const std::string& b);

// Appends the integer text of VALUE: one blank for zero and positive values or "-" for
// negative ones, then the decimal digits without leading zeros. Both raise 14 like
// AppendText.
void AppendIntegerText(std::string& out, const std::int16_t& value);
// Appends the number item of VALUE: its integer text followed by one blank.
void AppendNumberItem(std::string& out, const std::int16_t& value);
// Appends the number items of VALUES in one append: all of them, or none when they would pass
// kMaxTextLength (14).
void AppendNumberItems(std::string& out, std::span<const std::int16_t> values);

// The numeric value of TEXT: a decimal number with optional sign, fraction and exponent
// (E or D, either case); blanks, tabs, line feeds and carriage returns anywhere are
// ignored; reading stops at the first character that cannot continue the number; no digits
// give 0. "&H" followed by hexadecimal digits, or "&" (optionally "&O") followed by octal
// digits, give a 16-bit value (&HFFFF is -1) or, for a value past &HFFFF, the 32-bit value
// (&HFFFFFFFF is -1); a value past 32 bits raises 6 (Overflow).
void NumericValue(const std::string& text, double& value);

}  // namespace errtrap
