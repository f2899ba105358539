// The console: output at a tracked cursor column, line input with a small editor on a
// terminal (plain line reads otherwise), a key wait, and the terminal's settings restored
// on every way out. File descriptors are passed in so that tests can drive it through a
// pseudo-terminal or files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

// Takes the console's input and output descriptors. The line width is the terminal's column
// count now when OUTFD is a terminal, otherwise 80; the cursor is taken to be in column 1.
// Ignores SIGPIPE from here on, so that a write to a pipe without reader (the console's or
// the report's) fails with a run-time error instead of killing the program.
void StartConsole(int inFd, int outFd);

// Writes TEXT at the cursor, at once. "\n" puts the cursor in column 1; other bytes move it
// one column, wrapping at the line width. A failed write raises a run-time error.
void ConsoleWrite(std::string_view text);
// Writes ITEM with the item-fits rule: when the cursor is not in column 1 and ITEM does not
// fit into the rest of the line, a line break is written first.
void ConsolePrintItem(std::string_view item);
// Writes a line break.
void ConsoleNewLine();

int ConsoleColumn();  // 1-based cursor column
int ConsoleWidth();
bool ConsoleInputIsTerminal();
bool ConsoleOutputIsTerminal();

enum class LineEnd { kEnter, kBreak, kEndOfInput };

// The most characters a line of input holds.
inline constexpr std::size_t kMaxLineLength = 255;

// Reads one line of at most 255 characters into LINE (without its line end) and sets END.
// On a terminal: raw mode, echo and editing (see line_editor.cc); a 256th character rings
// the bell and is not taken; Ctrl-C gives kBreak; a terminal that goes away (end of input
// or a read error) gives kEndOfInput and an empty LINE. Otherwise: a line up to "\n", a "\r"
// before it dropped, characters past 255 dropped; kEndOfInput when the input ends before
// any character; Ctrl-C (SIGINT) during the read gives kBreak. Writes no line break.
void ReadConsoleLine(std::string& line, LineEnd& end);

// On a terminal, the suspend key of its settings (Ctrl-Z) stops the program during the line
// input and the key wait, as it would without raw mode; when the program goes on, the line is
// drawn again.

// Discards keys typed ahead and waits for one key, without echo. Only for a terminal.
void WaitForKey();

// Puts the terminal's settings back as they were before raw mode; harmless when unchanged.
void RestoreTerminal();

}  // namespace platform
