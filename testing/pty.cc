// Test-only: a function or program run in a child on a fresh pseudo-terminal. Reads from the
// master side wait at most the time given, and a child still running at the end is killed.
#include "testing/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "testing/run_program.h"

namespace fixture {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting for ever. Less than a whole
// millisecond counts as 0, which callers treat as the deadline reached.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

TerminalSettings SettingsOf(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) throw std::runtime_error("tcgetattr on the terminal failed");
  TerminalSettings s;
  s.iflag = t.c_iflag;
  s.oflag = t.c_oflag;
  s.cflag = t.c_cflag;
  s.lflag = t.c_lflag;
  for (std::size_t i = 0; i < s.cc.size(); ++i) s.cc[i] = t.c_cc[i];
  return s;
}

// In the session leader: runs INCHILD in a child of its own process group, brought to the
// foreground of the terminal as a shell brings a job, and ends with the job's exit status.
[[noreturn]] void RunAsJob(const std::function<void(int reportFd)>& inChild, int reportFd) {
  int gate[2];
  if (pipe(gate) != 0) _exit(125);
  pid_t job = fork();
  if (job < 0) _exit(125);
  if (job == 0) {
    // Both the job and the leader make this call, so the group exists whichever of them runs
    // first. The leader needs it for tcsetpgrp, the job before it runs INCHILD.
    setpgid(0, 0);
    close(gate[1]);
    // Started once it is the foreground: a read before would stop it (SIGTTIN).
    char go = 0;
    while (read(gate[0], &go, 1) < 0 && errno == EINTR) {
    }
    close(gate[0]);
    inChild(reportFd);
    _exit(127);
  }
  close(gate[0]);
  setpgid(job, job);
  if (tcsetpgrp(STDOUT_FILENO, job) != 0) _exit(125);
  char go = 1;
  if (write(gate[1], &go, 1) != 1) _exit(125);
  close(gate[1]);
  // While the leader held its copy open, the reader of the report would see no end of file after
  // the job closed its own.
  if (reportFd >= 0) close(reportFd);
  // The leader waits through the job's stops, as a shell whose user types nothing.
  int status = 0;
  // Without WUNTRACED, waitpid returns only when the job has ended, not when it stops.
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  _exit(ExitStatusOf(status));
}

}  // namespace

void PrintTo(const TerminalSettings& s, std::ostream* out) {
  *out << std::hex << "{iflag 0x" << s.iflag << ", oflag 0x" << s.oflag << ", cflag 0x" << s.cflag
       << ", lflag 0x" << s.lflag << ", VMIN " << std::dec << int{s.cc[VMIN]} << ", VTIME "
       << int{s.cc[VTIME]} << "}";
}

Pty::Pty(PtyOptions options) : options_(std::move(options)) {}

Pty::~Pty() {
  // A negative status_ means the child has not been reaped, so its pid still belongs to it. After
  // reaping, the number could be in use by another process.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  if (report_ >= 0) close(report_);
}

void Pty::Launch(const std::function<void(int reportFd)>& inChild, bool withReport) {
  if (pid_ > 0) throw std::logic_error("Pty started twice");
  // The child waits at the gate until the settings before it ran have been taken.
  int gate[2];
  int report[2] = {-1, -1};
  // Close-on-exec keeps both pipes out of a program started with execv. A function run in the
  // child goes through no exec and keeps its end of the report pipe.
  if (pipe2(gate, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (withReport && pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  winsize size{};
  size.ws_row = options_.rows;
  size.ws_col = options_.columns;
  // The child becomes a session leader with the new terminal as its controlling terminal and as
  // descriptors 0, 1 and 2.
  pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    close(gate[1]);
    if (report[0] >= 0) close(report[0]);
    char go = 0;
    while (read(gate[0], &go, 1) < 0 && errno == EINTR) {
    }
    close(gate[0]);
    // Replaces descriptor 0 only: output and the controlling terminal stay on the pseudo-terminal.
    if (!options_.stdinPath.empty()) {
      int in = open(options_.stdinPath.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, 0) < 0) _exit(126);
      close(in);
    }
    // Undo what the test process may have set for itself.
    signal(SIGPIPE, SIG_DFL);
    // An ignored signal stays ignored across execv, so a started program would otherwise inherit
    // that.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    if (options_.asJob) RunAsJob(inChild, report[1]);
    inChild(report[1]);
    _exit(127);
  }
  pid_ = pid;
  close(gate[0]);
  // The parent must drop its copy of the write end, or Pump would never see the report end.
  if (report[1] >= 0) close(report[1]);
  report_ = report[0];
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Kept open so that Settings() works whatever the child does with its own descriptors. O_NOCTTY
  // stops it from becoming the test process's controlling terminal.
  slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open the terminal's slave side");
  initial_ = SettingsOf(slave_);
  char go = 1;
  if (write(gate[1], &go, 1) != 1) throw std::runtime_error("cannot start the child");
  close(gate[1]);
}

void Pty::Start(const std::function<int(int reportFd)>& body) {
  // The result of BODY becomes the exit status. _exit skips the exit handlers and unflushed stdio
  // buffers that the fork copied from the test process.
  Launch([&body](int reportFd) { _exit(body(reportFd)); }, true);
}

void Pty::Start(const std::string& program, const std::vector<std::string>& args,
                const std::string& dir) {
  // The child changes directory before it starts PROGRAM: a relative path is taken from here.
  std::string path = program;
  if (!path.empty() && path[0] != '/') {
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr) throw std::runtime_error("getcwd failed");
    path = std::string(here) + "/" + path;
  }
  std::vector<char*> argv;
  // The program sees its name as the caller wrote it; only execv uses the absolute path.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Launch(
      [&](int) {
        // Exit status 126 means the directory could not be entered, 127 that the program could not
        // be started.
        if (chdir(dir.c_str()) != 0) _exit(126);
        execv(path.c_str(), argv.data());
        _exit(127);
      },
      false);
}

// Waits once and takes at most one buffer from the terminal and one from the report. True means
// bytes arrived; a timeout, an interrupted wait and an end of file all give false. After Hangup
// master_ is -1, an entry poll skips.
bool Pty::Pump(int timeoutMs) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
  int ready = poll(fds, report_ >= 0 ? 2 : 1, timeoutMs);
  if (ready <= 0) return false;
  bool got = false;
  char buffer[4096];
  if (fds[0].revents != 0) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, static_cast<std::size_t>(n));
      got = true;
    }
  }
  if (report_ >= 0 && fds[1].revents != 0) {
    ssize_t n = read(report_, buffer, sizeof buffer);
    if (n > 0) {
      reportText_.append(buffer, static_cast<std::size_t>(n));
      got = true;
    } else if (n == 0) {
      // A pipe at its end is always ready, so left in the set it would make every later poll
      // return at once.
      close(report_);
      report_ = -1;
    }
  }
  return got;
}

void Pty::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(master_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw std::runtime_error("cannot write to the terminal");
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

std::string Pty::ReadUntil(std::string_view text, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Starts after the previous match, so waiting twice for the same prompt finds two prompts: a
    // 2-byte match at offset 10 makes the next search start at 12. On a timeout the output comes
    // back without the text, and the caller has to look.
    std::size_t at = output_.find(text, matched_);
    if (at != std::string::npos) {
      matched_ = at + text.size();
      return output_;
    }
    int left = MillisecondsLeft(deadline);
    if (left == 0) return output_;
    Pump(left);
  }
}

std::string Pty::ReadFor(int ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (int left = MillisecondsLeft(deadline)) Pump(left);
  return output_;
}

bool Pty::Running() {
  if (status_ >= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = ExitStatusOf(status);
    return false;
  }
  return true;
}

// Closing the master hangs up the terminal, and its session leader gets SIGHUP. Settings() needs
// slave_, so it throws from here on.
void Pty::Hangup() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  if (slave_ >= 0) close(slave_);
  slave_ = -1;
}

void Pty::Kill(int signalNumber) {
  if (status_ >= 0) return;
  if (!options_.asJob) {
    kill(pid_, signalNumber);
    return;
  }
  const pid_t job = Job();
  // A negative pid signals the whole process group. The test for more than 1 matters: kill(-1,
  // ...) would reach every process the user may signal.
  if (job > 1) kill(-job, signalNumber);
}

pid_t Pty::Job() const {
  // The master side tells the foreground process group of the terminal's slave side.
  const pid_t group = master_ >= 0 ? tcgetpgrp(master_) : -1;
  // While the leader's own group is in the foreground the job has not taken over yet, and that
  // counts as no job.
  return group != pid_ ? group : -1;
}

bool Pty::WaitForStop(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const pid_t job = Job();
    std::string stat;
    int fd = job > 1 ? open(("/proc/" + std::to_string(job) + "/stat").c_str(), O_RDONLY) : -1;
    if (fd >= 0) {
      char buffer[1024];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) stat.assign(buffer, static_cast<std::size_t>(n));
      close(fd);
    }
    // The state follows the command name, which is in parentheses and may hold anything.
    const std::size_t name = stat.rfind(')');
    // In "42 (a) b) T 41" the last parenthesis is the one before " T", so the state is two
    // characters on. An empty stat finds no parenthesis and the loop goes on.
    if (name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'T') return true;
    int left = MillisecondsLeft(deadline);
    if (left == 0 || !Running()) return false;
    // Short waits let the state be checked often, while the output is still drained so that the
    // job cannot block on a full terminal.
    Pump(std::min(left, 5));
  }
}

int Pty::WaitExit(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running()) {
    int left = MillisecondsLeft(deadline);
    if (left == 0) {
      // A child that outlives the time is killed and reaped here, so status_ is set on every way
      // out of the loop.
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
      status_ = ExitStatusOf(status);
      break;
    }
    Pump(std::min(left, 20));
  }
  // What the child wrote just before it ended may still be on its way through the terminal.
  while (Pump(100)) {
  }
  return status_;
}

std::string Pty::Report() {
  // Ends when the pipe closes or when 100 ms pass without new bytes, so a child that is still
  // running can yield a partial report.
  while (report_ >= 0 && Pump(100)) {
  }
  return reportText_;
}

bool Pty::WaitForRawMode(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Only ICANON is looked at: line-by-line input being off is what counts as raw mode here.
    if ((Settings().lflag & ICANON) == 0) return true;
    int left = MillisecondsLeft(deadline);
    if (left == 0 || !Running()) return false;
    Pump(std::min(left, 5));
  }
}

bool Pty::WaitForHandler(int signalNumber, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::string path = "/proc/" + std::to_string(pid_) + "/status";
  for (;;) {
    std::string status;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      char buffer[4096];
      ssize_t n = 0;
      while ((n = read(fd, buffer, sizeof buffer)) > 0)
        status.append(buffer, static_cast<std::size_t>(n));
      close(fd);
    }
    std::size_t at = status.find("SigCgt:");
    if (at != std::string::npos) {
      // The mask is hexadecimal with signal n at bit n - 1: for SIGINT, number 2, a mask of 2
      // shifted right by 1 leaves 1.
      unsigned long long caught = std::strtoull(status.c_str() + at + 7, nullptr, 16);
      if ((caught >> (signalNumber - 1)) & 1u) return true;
    }
    int left = MillisecondsLeft(deadline);
    if (left == 0 || !Running()) return false;
    Pump(std::min(left, 5));
  }
}

TerminalSettings Pty::Settings() const {
  return SettingsOf(slave_);
}

}  // namespace fixture
