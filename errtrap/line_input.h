// The console line input that every prompt of the trap uses: prompt, one line read, a line
// break, and one text item taken from the line.
#pragma once

#include <string>

namespace errtrap {

// Takes one text item from LINE: the blanks, tabs and line feeds at its start are skipped;
// after a quotation mark the item runs to the next one (or the end of the line); otherwise
// to the first comma or the end, trailing blanks removed. ACCEPTED is false when anything
// but blanks, tabs and line feeds follows the item. ITEM is written only when accepted.
void TakeTextItem(const std::string& line, std::string& item, bool& accepted);

// Shows PROMPT (may be empty) at the cursor, reads a line, writes a line break, and stores
// the text item in REPLY. A refused line gives a line break, "Redo from start" and a new
// read with PROMPT shown again; REPLY keeps its value until a line is accepted. Input that
// has ended raises 62; Ctrl-C ends the program with "*Break*".
void ConsoleLineInput(const std::string& prompt, std::string& reply);

}  // namespace errtrap
