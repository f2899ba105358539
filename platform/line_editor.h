// Internal to the console: reading keys from a terminal in raw mode, and the line editor
// that the console's line input uses on a terminal.
#pragma once

#include <string>

#include "platform/console.h"

namespace platform::editor {

// What a key press (one byte or one escape sequence) means to the editor.
enum class KeyKind {
  kByte,       // a plain byte, in Key::byte (control bytes included)
  kLeft,       // ESC [ D, ESC O D
  kRight,      // ESC [ C, ESC O C
  kHome,       // ESC [ H, ESC O H, ESC [ 1 ~, ESC [ 7 ~
  kEnd,        // ESC [ F, ESC O F, ESC [ 4 ~, ESC [ 8 ~
  kDelete,     // ESC [ 3 ~
  kEscape,     // Esc alone: nothing, or neither '[' nor 'O', followed within the wait
  kOther,      // any other escape sequence, read to its end and dropped
  kInputGone,  // the terminal gave end of input or a read error
};

struct Key {
  KeyKind kind = KeyKind::kByte;
  unsigned char byte = 0;
};

// Reads keys from one terminal descriptor in raw mode. A byte that followed a lone Esc is
// kept here and is the next key read.
struct KeyReader {
  int fd = -1;
  int pending = -1;  // a byte read after Esc that begins the next key, or -1
};

// How long the bytes after an Esc may take to arrive and still belong to its sequence.
inline constexpr int kEscapeWaitMilliseconds = 50;

// Reads one key from READER.fd (blocking for its first byte). The terminal's suspend key
// (SuspendKey) is no key: it stops the program, and the read goes on once it is continued.
// When the program was continued after a stop, the screen line is drawn again first
// (RedrawScreenLine).
void ReadKey(KeyReader& reader, Key& key);

// Provided by the console: writes the cursor's screen line again from column 1 and puts the
// cursor back where it was, when the output is a terminal.
void RedrawScreenLine();

// Reads and edits one line from the terminal INFD, which must be in raw mode, starting at
// the console's cursor column. Echo and redraw go through ConsoleWrite, so the console's
// column is where the cursor really is when this returns. A line longer than the room left
// on the screen line scrolls sideways in that room. Ends with kEnter (Enter), kBreak
// (Ctrl-C) or kEndOfInput (the terminal went away; LINE is then empty). Writes no line break
// at the end.
void EditLine(int inFd, std::string& line, LineEnd& end);

}  // namespace platform::editor
