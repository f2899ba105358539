/*
 * Maps each byte by itself and appends to what OUT already holds, so a text passed in pieces gives
 * the same result as in one.
 */
#include "pictures/xml_text.h"

namespace pictures {

void AppendXmlText(std::string& out, std::string_view bytes) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (byte < 0x20 || byte > 0x7E) {
          out += "\\x";
          // 0xE9 gives E (14) and 9. The byte is unsigned, so both indexes stay within 0 to 15.
          out += kHexDigits[byte >> 4];
          out += kHexDigits[byte & 0x0F];
        } else {
          out += c;
        }
    }
  }
}

}  // namespace pictures
