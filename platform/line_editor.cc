// The line editor of the console's line input on a terminal in raw mode.
//
// Keys read:
//   0x20-0x7E, 0x80-0xFF   inserted at the cursor (a 256th character rings the bell instead)
//   0x7F, 0x08             Backspace: deletes the character before the cursor
//   ESC [ D, ESC O D       Left
//   ESC [ C, ESC O C       Right
//   ESC [ H, ESC O H, ESC [ 1 ~, ESC [ 7 ~, Ctrl-A (0x01)   Home
//   ESC [ F, ESC O F, ESC [ 4 ~, ESC [ 8 ~, Ctrl-E (0x05)   End
//   ESC [ 3 ~              Delete: deletes the character under the cursor
//   Ctrl-U (0x15), Esc     clear the line (Esc alone: no '[' or 'O' within 50 ms)
//   CR (0x0D), LF (0x0A)   Enter: ends the line
//   Ctrl-C (0x03)          ends the line as a break
//   the suspend key (Ctrl-Z, 0x1A, when the terminal's own settings have one)
//                          stops the program as the terminal would (job control)
//   other control bytes and escape sequences are ignored
//
// Bytes written (plain output only, so that any terminal shows it right):
//   a character of the line   shows it and moves the cursor one column right; also used to
//                             move right over characters already shown
//   "\b" (0x08)               moves the cursor one column left
//   " " (0x20)                erases a cell that a shorter line no longer covers
//   "\a" (0x07)               rings the bell: the line is full
//   "\n"                      once before editing starts, only when fewer than two columns
//                             are left on the screen line
//   "\r", the screen line, "\b"s  after a stop and continue: the whole line drawn again
//                             (by the console), the cursor back in its cell
//
// The editor uses the screen line from the cursor column to the column before the last one,
// so the cursor never reaches the last column, where terminals differ on when they wrap. A
// line longer than that room scrolls sideways within it. No line break is written at the end.
#include "platform/line_editor.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "platform/terminal_mode.h"

namespace platform::editor {
namespace {

constexpr std::size_t kMaxSequenceLength = 32;  // bytes after ESC [ before giving up
constexpr int kMinimumRoom = 2;

constexpr unsigned char kCtrlA = 0x01, kCtrlC = 0x03, kCtrlE = 0x05, kBackspace = 0x08,
                        kLineFeed = 0x0A, kCarriageReturn = 0x0D, kCtrlU = 0x15, kEsc = 0x1B,
                        kRubout = 0x7F;

// Reads one byte from FD, waiting at most TIMEOUTMS (negative: no limit). False when none
// came in time or the input is gone (GONE then set).
bool ReadByte(int fd, int timeoutMs, unsigned char& byte, bool& gone) {
  for (;;) {
    // A continue after a stop interrupts the wait; the shell may have written over the line.
    if (TakeContinued()) RedrawScreenLine();
    pollfd wait{fd, POLLIN, 0};
    int ready = poll(&wait, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    if (ready < 0) {
      gone = true;
      return false;
    }
    ssize_t got = read(fd, &byte, 1);
    if (got == 1) return true;
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    gone = true;
    return false;
  }
}

// Reads the rest of a control sequence after ESC [ and decodes it.
void ReadControlSequence(KeyReader& reader, Key& key) {
  std::string parameters;
  bool gone = false;
  for (std::size_t i = 0; i < kMaxSequenceLength; ++i) {
    unsigned char b = 0;
    if (!ReadByte(reader.fd, kEscapeWaitMilliseconds, b, gone)) break;
    if (b >= 0x20 && b <= 0x3F) {
      parameters.push_back(static_cast<char>(b));
      continue;
    }
    if (b < 0x40 || b > 0x7E) {
      // Not part of a sequence: the sequence was cut off, and this byte is a key of its own.
      reader.pending = b;
      break;
    }
    switch (b) {
      case 'D':
        key.kind = KeyKind::kLeft;
        return;
      case 'C':
        key.kind = KeyKind::kRight;
        return;
      case 'H':
        key.kind = KeyKind::kHome;
        return;
      case 'F':
        key.kind = KeyKind::kEnd;
        return;
      case '~':
        if (parameters == "1" || parameters == "7")
          key.kind = KeyKind::kHome;
        else if (parameters == "4" || parameters == "8")
          key.kind = KeyKind::kEnd;
        else if (parameters == "3")
          key.kind = KeyKind::kDelete;
        else
          key.kind = KeyKind::kOther;
        return;
      default:
        key.kind = KeyKind::kOther;
        return;
    }
  }
  key.kind = KeyKind::kOther;
}

// What is on the screen line from the editor's first cell on.
struct Screen {
  std::size_t room = 1;    // cells the editor may use
  std::string shown;       // the characters now shown from the first cell on
  std::size_t cursor = 0;  // the cell the cursor is in
  std::size_t offset = 0;  // index in the line of the character shown in the first cell
};

// Appends to OUT what moves the cursor from its cell to cell TO, over the characters TEXT
// shows (moving right rewrites them).
void MoveCursor(Screen& screen, const std::string& text, std::size_t to, std::string& out) {
  if (to < screen.cursor)
    out.append(screen.cursor - to, '\b');
  else
    out.append(text, screen.cursor, to - screen.cursor);
  screen.cursor = to;
}

// Appends to OUT what brings the screen from what it shows to LINE with the cursor at
// index POS, rewriting only from the first cell that changes.
void Redraw(const std::string& line, std::size_t pos, Screen& screen, std::string& out) {
  const std::size_t lastCell = screen.room - 1;
  std::size_t& offset = screen.offset;
  offset = std::min(offset, pos);
  if (pos - offset > lastCell) offset = pos - lastCell;
  offset = line.size() > lastCell ? std::min(offset, line.size() - lastCell) : 0;

  std::string next = line.substr(offset, screen.room);
  std::size_t common = 0;
  while (common < next.size() && common < screen.shown.size() &&
         next[common] == screen.shown[common])
    ++common;
  if (common < std::max(next.size(), screen.shown.size())) {
    MoveCursor(screen, next, common, out);
    out.append(next, common);
    std::size_t end = next.size();
    if (screen.shown.size() > end) {
      out.append(screen.shown.size() - end, ' ');
      end = screen.shown.size();
    }
    // The cursor is now at or past the end of NEXT: the move below only goes left.
    screen.cursor = end;
    screen.shown = next;
  }
  MoveCursor(screen, next, pos - offset, out);
}

bool IsPrintable(unsigned char b) {
  return (b >= 0x20 && b < kRubout) || b >= 0x80;
}

}  // namespace

void ReadKey(KeyReader& reader, Key& key) {
  key = Key{};
  bool gone = false;
  unsigned char b = 0;
  for (;;) {
    if (reader.pending >= 0) {
      b = static_cast<unsigned char>(reader.pending);
      reader.pending = -1;
    } else if (!ReadByte(reader.fd, -1, b, gone)) {
      key.kind = KeyKind::kInputGone;
      return;
    }
    // The terminal's suspend key, which raw mode keeps from the terminal: stop as it would,
    // then wait for the key. An Esc begins a sequence even where it is the suspend key.
    if (b == kEsc || b != SuspendKey()) break;
    SuspendProgram();
  }
  key.byte = b;
  if (b != kEsc) return;

  unsigned char next = 0;
  if (!ReadByte(reader.fd, kEscapeWaitMilliseconds, next, gone)) {
    key.kind = KeyKind::kEscape;
    return;
  }
  if (next == '[') {
    ReadControlSequence(reader, key);
  } else if (next == 'O') {
    unsigned char final = 0;
    key.kind = KeyKind::kOther;
    if (!ReadByte(reader.fd, kEscapeWaitMilliseconds, final, gone)) return;
    switch (final) {
      case 'D':
        key.kind = KeyKind::kLeft;
        break;
      case 'C':
        key.kind = KeyKind::kRight;
        break;
      case 'H':
        key.kind = KeyKind::kHome;
        break;
      case 'F':
        key.kind = KeyKind::kEnd;
        break;
      default:
        break;
    }
  } else {
    key.kind = KeyKind::kEscape;
    reader.pending = next;
  }
}

void EditLine(int inFd, std::string& line, LineEnd& end) {
  line.clear();
  if (ConsoleColumn() > 1 && ConsoleWidth() - ConsoleColumn() < kMinimumRoom) ConsoleNewLine();
  Screen screen;
  screen.room = static_cast<std::size_t>(std::max(1, ConsoleWidth() - ConsoleColumn()));
  KeyReader reader{inFd};
  std::size_t pos = 0;
  for (;;) {
    Key key;
    ReadKey(reader, key);
    std::string out;
    bool done = false;
    switch (key.kind) {
      case KeyKind::kByte:
        switch (key.byte) {
          case kCarriageReturn:
          case kLineFeed:
            end = LineEnd::kEnter;
            done = true;
            break;
          case kCtrlC:
            end = LineEnd::kBreak;
            done = true;
            break;
          case kRubout:
          case kBackspace:
            if (pos > 0) line.erase(--pos, 1);
            break;
          case kCtrlA:
            pos = 0;
            break;
          case kCtrlE:
            pos = line.size();
            break;
          case kCtrlU:
            line.clear();
            pos = 0;
            break;
          default:
            if (!IsPrintable(key.byte)) break;
            if (line.size() == kMaxLineLength) {
              out = "\a";
              break;
            }
            line.insert(pos++, 1, static_cast<char>(key.byte));
            break;
        }
        break;
      case KeyKind::kLeft:
        if (pos > 0) --pos;
        break;
      case KeyKind::kRight:
        if (pos < line.size()) ++pos;
        break;
      case KeyKind::kHome:
        pos = 0;
        break;
      case KeyKind::kEnd:
        pos = line.size();
        break;
      case KeyKind::kDelete:
        if (pos < line.size()) line.erase(pos, 1);
        break;
      case KeyKind::kEscape:
        line.clear();
        pos = 0;
        break;
      case KeyKind::kOther:
        break;
      case KeyKind::kInputGone:
        line.clear();
        end = LineEnd::kEndOfInput;
        return;
    }
    // The line ends with the cursor after its last character, so that what follows is
    // written behind the line.
    if (done) pos = line.size();
    Redraw(line, pos, screen, out);
    if (!out.empty()) ConsoleWrite(out);
    if (done) return;
  }
}

}  // namespace platform::editor
