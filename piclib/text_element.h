// The text element reader: the text of a text-bearing element, from the tail text of the
// record read last and the continuation records after it.
#pragma once

#include <string>

namespace piclib {

// Precondition: a loader holds a picture file open and the record read last is the element
// record. TEXT is replaced by the element's text: trailing blanks of each piece removed,
// "NUL!" for a blank tail text, each continuation piece (a final "~" continues, one "~"
// removed) put in front of the text so far, every "|" made a blank. The read position moves
// past the continuation records. An all-blank continuation record raises 5; a text that
// would pass 32767 bytes raises 14.
void ReadTextElement(std::string& text);

}  // namespace piclib
