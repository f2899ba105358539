// Test-only: runs a function or a program with a pseudo-terminal as its controlling terminal
// and as its standard input, output and error, so that tests can type at it, read what it
// shows and look at the terminal's settings before, during and after.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// A terminal's settings, comparable as a whole.
struct TerminalSettings {
  tcflag_t iflag = 0;
  tcflag_t oflag = 0;
  tcflag_t cflag = 0;
  tcflag_t lflag = 0;
  std::array<cc_t, NCCS> cc{};
  bool operator==(const TerminalSettings&) const = default;
};
void PrintTo(const TerminalSettings& settings, std::ostream* out);

struct PtyOptions {
  unsigned short rows = 24;
  unsigned short columns = 80;
  // When not empty, standard input is this file instead of the terminal (which stays the
  // controlling terminal and standard output and error).
  std::string stdinPath;
  // Runs the child as a shell runs a job: in a process group of its own in the foreground of
  // the terminal, under a session leader that waits for it and lets it be stopped (a process
  // group that is alone in its session ignores the stop signals). Kill then signals the job.
  bool asJob = false;
};

// One child on one pseudo-terminal. Every wait is bounded; the destructor kills a child that
// is still running. The terminal keeps its settings after the child ends (the test holds it
// open), so they can be compared with those it had before the child started.
class Pty {
 public:
  explicit Pty(PtyOptions options = {});
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Runs BODY in a forked child; what it returns is the child's exit status. What the child
  // writes to REPORTFD (a pipe) the test gets from Report().
  void Start(const std::function<int(int reportFd)>& body);
  // Runs PROGRAM with ARGS in directory DIR.
  void Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir);

  // Types BYTES at the terminal.
  void Send(std::string_view bytes);
  // Reads the terminal's output until TEXT appears after the end of the previous match (or
  // TIMEOUTMS passes) and returns everything the terminal showed since the start.
  std::string ReadUntil(std::string_view text, int timeoutMs = 5000);
  // Reads the terminal's output for MS milliseconds; returns everything since the start.
  std::string ReadFor(int ms);
  const std::string& Output() const { return output_; }

  // True while the child has not ended.
  bool Running();
  // Closes the terminal's master side, as when a terminal window is closed. Output is no
  // longer read; Settings() can no longer be asked.
  void Hangup();
  // Sends SIGNALNUMBER to the child (with PtyOptions::asJob, to the job's process group).
  void Kill(int signalNumber);
  // With PtyOptions::asJob: waits until the job is stopped. False when that did not happen in
  // time (from /proc, so Linux only).
  bool WaitForStop(int timeoutMs = 5000);
  // Waits for the child to end, reading its output meanwhile. Gives its exit status, or 128 +
  // the signal that killed it; after TIMEOUTMS it is killed with SIGKILL.
  int WaitExit(int timeoutMs = 5000);
  // What the child wrote to its report pipe (call after WaitExit).
  std::string Report();

  // Waits until the terminal is out of canonical mode (the child reads keys one by one, as
  // the console's line editor and key wait do). False when that did not happen in time.
  bool WaitForRawMode(int timeoutMs = 5000);
  // Waits until the child has a handler for SIGNALNUMBER (from /proc, so Linux only). False
  // when that did not happen in time.
  bool WaitForHandler(int signalNumber, int timeoutMs = 5000);

  // The terminal's settings now, and as they were just before the child started.
  TerminalSettings Settings() const;
  const TerminalSettings& InitialSettings() const { return initial_; }

 private:
  void Launch(const std::function<void(int reportFd)>& inChild, bool withReport);
  // Reads what is there within TIMEOUTMS; false when nothing came.
  bool Pump(int timeoutMs);
  // With PtyOptions::asJob: the job's process group (the terminal's foreground), or -1.
  pid_t Job() const;

  PtyOptions options_;
  pid_t pid_ = -1;
  int status_ = -1;
  int master_ = -1;
  int slave_ = -1;
  int report_ = -1;
  std::string output_;
  std::string reportText_;
  std::size_t matched_ = 0;
  TerminalSettings initial_;
};

}  // namespace fixture
