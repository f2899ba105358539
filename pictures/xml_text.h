// The one way bytes from outside (element texts, file names, messages) enter a picture or a
// report: as XML character data that shows every byte and can never become markup.
#pragma once

#include <string>
#include <string_view>

namespace pictures {

// Appends BYTES as text that is safe both as element content and inside an attribute value
// in double or single quotes. Printable ASCII (0x20 to 0x7E) shows as it is, with "&", "<",
// ">", the quotation mark and the apostrophe as character references. Every other byte (NUL
// and the other control bytes, 0x7F and every byte above it, whose meaning depends on a code
// page the file does not name) shows as the four visible characters \xHH, upper-case hex, so
// the output is plain ASCII and holds no character that XML 1.0 forbids.
void AppendXmlText(std::string& out, std::string_view bytes);

}  // namespace pictures
