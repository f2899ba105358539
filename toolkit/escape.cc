/*
 * Turns raw bytes and numbers into text for reports, messages and JSON. The Append functions add
 * to the caller's string and keep what it holds, so output can be built piece by piece.
 * ShownAsItStands decides for both ShownName and TypedArgument, and a name it refuses goes through
 * AppendQuotedText.
 */
#include "toolkit/escape.h"

#include <array>
#include <charconv>

namespace toolkit {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexPair(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

}  // namespace

void AppendQuotedText(std::string& out, std::string_view text) {
  // Index just past the last non-blank: for "A B " it is 3, so the blank at 1 stands and the one
  // at 3 becomes \x20.
  std::size_t trailing = text.size();
  while (trailing > 0 && text[trailing - 1] == ' ') --trailing;
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        if (byte < 0x20 || byte >= 0x7F || (byte == ' ' && i >= trailing)) {
          out += "\\x";
          AppendHexPair(out, byte);
        } else {
          out += static_cast<char>(byte);
        }
    }
  }
  out += '"';
}

bool ShownAsItStands(std::string_view name) {
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    // A backslash passes, so a name holding one is shown with it undoubled unless another byte
    // forces quoting.
    if (byte < 0x20 || byte > 0x7E || byte == '"') return false;
  }
  return name.empty() || name.back() != ' ';
}

std::string ShownName(std::string_view name) {
  if (ShownAsItStands(name)) return std::string(name);
  std::string shown;
  AppendQuotedText(shown, name);
  return shown;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) {
      out += "\\u00";
      AppendHexPair(out, byte);
    } else if (byte < 0x80) {
      out += c;
    } else {
      // Two-byte UTF-8, top two bits first, then the low six: 0xE9 gives 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  out += '"';
}

void AppendHexBytes(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    AppendHexPair(out, static_cast<unsigned char>(bytes[i]));
  }
}

void AppendNumber(std::string& out, long long value, int width) {
  char digits[24];
  auto [end, status] = std::to_chars(digits, digits + sizeof digits, value);
  static_cast<void>(status);  // 24 characters hold every long long
  auto length = static_cast<int>(end - digits);
  // A number wider than WIDTH is written whole, never cut.
  if (width > length) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(digits, end);
}

std::string TypedArgument(std::string_view arg) {
  return ShownAsItStands(arg) ? "'" + std::string(arg) + "'" : ShownName(arg);
}

void AppendReal(std::string& out, double value) {
  std::array<char, 32> digits{};
  // Unlike printf, to_chars ignores the locale, so the decimal sign is always a point; 1234567
  // gives 1.23457e+06.
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                              std::chars_format::general, 6);
  out.append(digits.data(), result.ptr);
}

}  // namespace toolkit
