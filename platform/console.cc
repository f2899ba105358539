// The console: written-through output with a tracked cursor column (and, on a terminal, the
// cursor's screen line, drawn again after a stop), line input (the editor of line_editor.cc
// in the raw mode of terminal_mode.cc on a terminal, buffered line reads otherwise) and the
// key wait.
#include "platform/console.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>

#include "errtrap/run_time_error.h"
#include "platform/errno_map.h"
#include "platform/line_editor.h"
#include "platform/terminal_mode.h"

namespace platform {
namespace {

constexpr int kDefaultWidth = 80;
constexpr int kTabStop = 8;

struct ConsoleState {
  int inFd = kStandardInput;
  int outFd = kStandardOutput;
  bool started = false;  // before StartConsole, whether a descriptor is a terminal is asked
  bool inTerminal = false;
  bool outTerminal = false;
  int width = kDefaultWidth;
  int column = 1;
  // While the output is a terminal: what the cursor's screen line shows, one byte per cell
  // from column 1, to be drawn again when the program is continued after a stop.
  std::string screenLine;
  std::string unread;  // redirected input read ahead and not yet taken, from unreadPos on
  std::size_t unreadPos = 0;
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

// ---- Ctrl-C during a redirected read --------------------------------------------------

volatile std::sig_atomic_t gBreakSeen = 0;

void NoteBreak(int) {
  gBreakSeen = 1;
}

// For its lifetime SIGINT is noted instead of ending the program (unless the program was
// started with it ignored). It is blocked except while Wait waits, so that a Ctrl-C cannot
// slip in between the check and the wait.
class BreakWatch {
 public:
  BreakWatch() {
    gBreakSeen = 0;
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigprocmask(SIG_BLOCK, &block, &previousMask_);
    sigaction(SIGINT, nullptr, &previousAction_);
    if ((previousAction_.sa_flags & SA_SIGINFO) != 0 || previousAction_.sa_handler != SIG_IGN) {
      struct sigaction noting {};
      noting.sa_handler = NoteBreak;  // no SA_RESTART: the wait must end
      sigemptyset(&noting.sa_mask);
      sigaction(SIGINT, &noting, nullptr);
      installed_ = true;
    }
  }
  ~BreakWatch() { Close(); }
  BreakWatch(const BreakWatch&) = delete;
  BreakWatch& operator=(const BreakWatch&) = delete;

  // Waits until FD has input (or an error to report). True when a Ctrl-C came first.
  bool Wait(int fd) {
    while (gBreakSeen == 0) {
      if (fd >= FD_SETSIZE) return false;
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(fd, &readable);
      int ready = pselect(fd + 1, &readable, nullptr, nullptr, nullptr, &previousMask_);
      if (ready > 0 || (ready < 0 && errno != EINTR)) break;
    }
    return gBreakSeen != 0;
  }

  // Ends the watch. A Ctrl-C still pending is taken here, so it neither ends the program
  // afterwards nor goes unnoticed. True when a Ctrl-C came during the watch.
  bool Close() {
    if (!open_) return gBreakSeen != 0;
    open_ = false;
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
    if (installed_) sigaction(SIGINT, &previousAction_, nullptr);
    return gBreakSeen != 0;
  }

 private:
  sigset_t previousMask_;
  struct sigaction previousAction_ {};
  bool installed_ = false;
  bool open_ = true;
};

// Reads up to "\n" from a descriptor that is not a terminal.
void ReadRedirectedLine(std::string& line, LineEnd& end) {
  ConsoleState& s = State();
  line.clear();
  // One byte more than a line holds, so that a "\r" right after 255 characters is seen.
  constexpr std::size_t kKept = kMaxLineLength + 1;
  std::size_t length = 0;  // bytes of the line, dropped ones included
  bool lineEnded = false;
  BreakWatch watch;
  while (!lineEnded) {
    if (s.unreadPos == s.unread.size()) {
      if (watch.Wait(s.inFd)) {
        end = LineEnd::kBreak;
        return;
      }
      char buffer[4096];
      ssize_t got = read(s.inFd, buffer, sizeof buffer);
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        errtrap::RaiseError(ErrorNumberForErrno(errno, FileActivity::kRead));
      }
      if (got == 0) {
        if (length == 0) {
          end = watch.Close() ? LineEnd::kBreak : LineEnd::kEndOfInput;
          return;
        }
        break;
      }
      s.unread.assign(buffer, static_cast<std::size_t>(got));
      s.unreadPos = 0;
    }
    std::size_t stop = s.unread.find('\n', s.unreadPos);
    lineEnded = stop != std::string::npos;
    if (!lineEnded) stop = s.unread.size();
    std::size_t count = stop - s.unreadPos;
    if (length < kKept) line.append(s.unread, s.unreadPos, std::min(count, kKept - length));
    length += count;
    s.unreadPos = lineEnded ? stop + 1 : stop;
  }
  if (length <= kKept && !line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  end = watch.Close() ? LineEnd::kBreak : LineEnd::kEnter;
}

bool InputIsTerminal(const ConsoleState& s) {
  return s.started ? s.inTerminal : isatty(s.inFd) == 1;
}

bool OutputIsTerminal(const ConsoleState& s) {
  return s.started ? s.outTerminal : isatty(s.outFd) == 1;
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = write(fd, text.data(), text.size());
    if (put > 0) {
      text.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Output left non-blocking by whoever started us: wait until it takes more.
      pollfd wait{fd, POLLOUT, 0};
      poll(&wait, 1, -1);
      continue;
    }
    errtrap::RaiseError(ErrorNumberForErrno(put < 0 ? errno : EIO, FileActivity::kWrite));
  }
}

// Puts C into the screen line's cell at the cursor.
void ShowInCell(ConsoleState& s, char c) {
  const std::size_t cell = static_cast<std::size_t>(s.column - 1);
  if (cell < s.screenLine.size()) {
    s.screenLine[cell] = c;
  } else {
    s.screenLine.resize(cell, ' ');
    s.screenLine.push_back(c);
  }
}

void TrackColumn(ConsoleState& s, std::string_view text) {
  const bool shown = s.outTerminal;
  for (char c : text) {
    switch (c) {
      case '\n':
        s.column = 1;
        if (shown) s.screenLine.clear();
        break;
      case '\r':
        s.column = 1;
        break;
      case '\a':
        break;
      case '\b':
        if (s.column > 1) --s.column;
        break;
      case '\t':
        s.column = std::min(s.width, (s.column - 1) / kTabStop * kTabStop + kTabStop + 1);
        if (shown && s.screenLine.size() < static_cast<std::size_t>(s.column - 1))
          s.screenLine.resize(static_cast<std::size_t>(s.column - 1), ' ');
        break;
      default:
        if (shown) ShowInCell(s, c);
        if (++s.column > s.width) {
          s.column = 1;
          if (shown) s.screenLine.clear();
        }
        break;
    }
  }
}

}  // namespace

void StartConsole(int inFd, int outFd) {
  // A pipe that nobody reads any more must fail the write (EPIPE, a run-time error that ends
  // the program in order) instead of ending the program by SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  ConsoleState& s = State();
  s = ConsoleState{};
  s.inFd = inFd;
  s.outFd = outFd;
  s.started = true;
  s.inTerminal = isatty(inFd) == 1;
  s.outTerminal = isatty(outFd) == 1;
  winsize size{};
  if (s.outTerminal && ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    s.width = size.ws_col;
}

void ConsoleWrite(std::string_view text) {
  ConsoleState& s = State();
  WriteAll(s.outFd, text);
  TrackColumn(s, text);
}

void ConsolePrintItem(std::string_view item) {
  ConsoleState& s = State();
  if (s.column != 1 &&
      static_cast<std::size_t>(s.column - 1) + item.size() > static_cast<std::size_t>(s.width)) {
    std::string broken = "\n";
    broken.append(item);
    ConsoleWrite(broken);
    return;
  }
  ConsoleWrite(item);
}

void ConsoleNewLine() {
  ConsoleWrite("\n");
}

int ConsoleColumn() {
  return State().column;
}
int ConsoleWidth() {
  return State().width;
}
bool ConsoleInputIsTerminal() {
  return InputIsTerminal(State());
}
bool ConsoleOutputIsTerminal() {
  return OutputIsTerminal(State());
}

void ReadConsoleLine(std::string& line, LineEnd& end) {
  ConsoleState& s = State();
  if (InputIsTerminal(s)) {
    RawMode raw(s.inFd);
    if (raw.Active()) {
      editor::EditLine(s.inFd, line, end);
      return;
    }
  }
  ReadRedirectedLine(line, end);
}

void WaitForKey() {
  ConsoleState& s = State();
  if (!InputIsTerminal(s)) return;
  RawMode raw(s.inFd);
  if (!raw.Active()) return;
  // Raw mode first, so that no key typed from now on is echoed or kept in a half line.
  tcflush(s.inFd, TCIFLUSH);
  editor::KeyReader reader{s.inFd};
  editor::Key key;
  editor::ReadKey(reader, key);
}

void RestoreTerminal() {
  LeaveRawMode();
}

void editor::RedrawScreenLine() {
  ConsoleState& s = State();
  if (!s.outTerminal) return;
  // From column 1, and back to the cursor's cell: the screen line is as it was before.
  std::string out = "\r" + s.screenLine;
  const std::size_t cursor = static_cast<std::size_t>(s.column - 1);
  if (s.screenLine.size() > cursor) out.append(s.screenLine.size() - cursor, '\b');
  // A terminal that went away sends the continue with its hang-up: the redraw then fails,
  // and the read that follows reports the end of the input as the console promises.
  try {
    WriteAll(s.outFd, out);
  } catch (const errtrap::RunTimeError&) {
  }
}

}  // namespace platform
