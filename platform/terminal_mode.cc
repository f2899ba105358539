// Raw mode on the input terminal, with its settings restored on every way out that a signal
// takes, and given up and taken again around a stop.
//
// The handlers run while raw mode is on; they use only calls that are safe in a signal
// handler. The settings and the descriptor they belong to are kept where the handlers reach
// them, and change only while the handled signals are blocked.
#include "platform/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/signal_hold.h"

namespace platform {
namespace {

termios gSavedSettings;  // as before raw mode
termios gRawSettings;
volatile std::sig_atomic_t gRawFd = -1;  // the terminal in raw mode, or -1
volatile std::sig_atomic_t gContinued = 0;
struct sigaction gPreviousActions[NSIG];
bool gHandlerInstalled[NSIG] = {};
bool gAtExitRegistered = false;

// Faults of the program's own code: when the kernel raised one, the faulting instruction is
// run again once the handler returns, and faults again to the action the program had before.
bool IsFault(int signalNumber) {
  return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE ||
         signalNumber == SIGILL;
}

bool IsStop(int signalNumber) {
  return signalNumber == SIGTSTP || signalNumber == SIGTTIN || signalNumber == SIGTTOU;
}

// Every signal whose default action ends the program or stops it, that a handler may catch,
// and SIGCONT.
const std::vector<int>& HandledSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT,
                             SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE,
                             SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                             SIGSYS,  SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
#ifdef SIGIO
    list.push_back(SIGIO);
#endif
#if defined(SIGPOLL) && (!defined(SIGIO) || SIGPOLL != SIGIO)
    list.push_back(SIGPOLL);
#endif
#ifdef SIGSTKFLT
    list.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    list.push_back(SIGPWR);
#endif
#ifdef SIGEMT
    list.push_back(SIGEMT);
#endif
#ifdef SIGRTMIN
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) list.push_back(s);
#endif
    return list;
  }();
  return signals;
}

void SetMask(int how, int signalNumber) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(how, &only, nullptr);
}

// Raw mode again on the terminal, when the program is in its foreground: a program continued
// in the background must not take the terminal from the shell (its next read stops it).
void ResumeRawMode() {
  const int fd = gRawFd;
  if (fd >= 0 && tcgetpgrp(fd) == getpgrp()) tcsetattr(fd, TCSANOW, &gRawSettings);
  gContinued = 1;
}

// Puts the terminal back and lets the signal do what it would have done without us.
void RestoreAndEnd(int signalNumber, siginfo_t* info, void*) {
  const int savedErrno = errno;
  const int fd = gRawFd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &gSavedSettings);
  gRawFd = -1;
  sigaction(signalNumber, &gPreviousActions[signalNumber], nullptr);
  if (!(IsFault(signalNumber) && info != nullptr && info->si_code > 0)) {
    SetMask(SIG_UNBLOCK, signalNumber);
    raise(signalNumber);
  }
  errno = savedErrno;
}

void RestoreAndStop(int signalNumber, siginfo_t*, void*) {
  const int savedErrno = errno;
  const int fd = gRawFd;
  // SIGTTOU is blocked here, so a program in the background may still put the settings back.
  if (fd >= 0) tcsetattr(fd, TCSANOW, &gSavedSettings);
  struct sigaction ours {};
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, &byDefault, &ours);
  SetMask(SIG_UNBLOCK, signalNumber);
  // Stops here until continued. A process group that no shell looks after is not stopped:
  // the kernel drops the signal, and the program simply goes on.
  raise(signalNumber);
  SetMask(SIG_BLOCK, signalNumber);
  sigaction(signalNumber, &ours, nullptr);
  ResumeRawMode();
  errno = savedErrno;
}

void Continued(int, siginfo_t*, void*) {
  const int savedErrno = errno;
  ResumeRawMode();
  errno = savedErrno;
}

// The handled signals as a set, to be held off while the settings and handlers change.
const sigset_t& HandledSignalSet() {
  static const sigset_t set = [] {
    sigset_t handled;
    sigemptyset(&handled);
    for (int s : HandledSignals()) sigaddset(&handled, s);
    return handled;
  }();
  return set;
}

void InstallHandlers() {
  for (int s : HandledSignals()) {
    struct sigaction& previous = gPreviousActions[s];
    sigaction(s, nullptr, &previous);
    // A signal the program was started to ignore stays ignored. One it has a handler for
    // (a sanitizer's, for the faults) goes to that handler once the terminal is back.
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) continue;
    struct sigaction ours {};
    ours.sa_sigaction = s == SIGCONT ? Continued : IsStop(s) ? RestoreAndStop : RestoreAndEnd;
    // No SA_RESTART: a wait for a key ends, so that the editor can draw the line again.
    ours.sa_flags = SA_SIGINFO;
    ours.sa_mask = HandledSignalSet();
    sigaction(s, &ours, nullptr);
    gHandlerInstalled[s] = true;
  }
}

bool EnterRawMode(int fd) {
  SignalHold blocked(HandledSignalSet());
  if (gRawFd >= 0) return false;
  if (tcgetattr(fd, &gSavedSettings) != 0) return false;
  termios raw = gSavedSettings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  // ISTRIP would cut the bytes above 0x7F, IGNCR would swallow Enter.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  gRawSettings = raw;

  if (!gAtExitRegistered) {
    std::atexit([] { LeaveRawMode(); });
    gAtExitRegistered = true;
  }
  InstallHandlers();
  gRawFd = fd;
  gContinued = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    LeaveRawMode();
    return false;
  }
  return true;
}

}  // namespace

RawMode::RawMode(int fd) : active_(EnterRawMode(fd)) {}

RawMode::~RawMode() {
  if (active_) LeaveRawMode();
}

void LeaveRawMode() {
  // Only EnterRawMode makes the descriptor valid (a handler only sets it back to -1): a
  // terminal that is not raw is left without blocking the signals, as at every run's end.
  if (gRawFd < 0) return;
  SignalHold blocked(HandledSignalSet());
  if (gRawFd < 0) return;
  tcsetattr(gRawFd, TCSANOW, &gSavedSettings);
  gRawFd = -1;
  for (int s : HandledSignals()) {
    if (gHandlerInstalled[s]) sigaction(s, &gPreviousActions[s], nullptr);
    gHandlerInstalled[s] = false;
  }
}

int SuspendKey() {
  if (gRawFd < 0 || (gSavedSettings.c_lflag & ISIG) == 0) return -1;
  const cc_t key = gSavedSettings.c_cc[VSUSP];
  return key == _POSIX_VDISABLE ? -1 : key;
}

void SuspendProgram() {
  // As the terminal itself would: to the whole process group.
  kill(0, SIGTSTP);
}

bool TakeContinued() {
  if (gContinued == 0) return false;
  gContinued = 0;
  return true;
}

}  // namespace platform
