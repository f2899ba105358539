#include "pictures/dxf_text.h"

namespace pictures {
namespace {

// Whether the bytes from POSITION on begin an escape that readers decode ("U+" or "M+").
bool BeginsEscape(std::string_view bytes, std::size_t position) {
  if (position + 1 >= bytes.size() || bytes[position + 1] != '+') return false;
  const char letter = bytes[position];
  return letter == 'U' || letter == 'u' || letter == 'M' || letter == 'm';
}

// Appends the escaped form of the byte at POSITION of BYTES (up to seven characters).
void AppendEscapedByte(std::string& out, std::string_view bytes, std::size_t position) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(bytes[position]);
  auto appendCodePoint = [&](unsigned value) {
    out += "\\U+00";
    out += kHexDigits[value >> 4];
    out += kHexDigits[value & 0x0F];
  };
  if (byte < 0x20) {
    out += '^';
    out += static_cast<char>(byte + 0x40);
  } else if (byte == '^') {
    out += "^ ";
  } else if (byte >= 0x7F) {
    appendCodePoint(byte);
  } else if (byte == '\\' && BeginsEscape(bytes, position + 1)) {
    appendCodePoint(byte);
  } else {
    out += static_cast<char>(byte);
  }
}

}  // namespace

void AppendDxfText(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) AppendEscapedByte(out, bytes, i);
}

std::vector<std::string> DxfTextPieces(std::string_view bytes, std::size_t maxBytes) {
  std::vector<std::string> pieces(1);
  std::string escaped;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    escaped.clear();
    AppendEscapedByte(escaped, bytes, i);
    if (pieces.back().size() + escaped.size() > maxBytes) pieces.emplace_back();
    pieces.back() += escaped;
  }
  return pieces;
}

}  // namespace pictures
