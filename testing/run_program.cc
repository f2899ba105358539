// Test-only: a built program run in a child process over pipes, with a deadline after which
// it is killed.
#include "testing/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace fixture {
namespace {

// PROGRAM and ARGS as execv takes them; they must outlive the vector.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& args) {
  // execv wants pointers to non-const char but leaves the strings alone, hence the casts. The
  // vector holds only pointers into PROGRAM and ARGS, and the null at the end tells execv where
  // the list stops.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

// WAITSTATUS must come from a process that has ended, not one that is merely stopped. An exit with
// 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
int ExitStatusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

long CurrentSystemCall(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  in >> number;
  // The file holds a word instead of a number while the task is running; the extraction then fails
  // and stores 0, so the stream decides the result, not the number.
  return in ? number : -1;
}

pid_t ChildOf(pid_t parent) {
  std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                   "/children");
  pid_t child = -1;
  in >> child;
  // With several children this is the first one listed. An empty list or a process that is gone
  // makes the extraction fail, which gives -1.
  return in ? child : -1;
}

std::string ToolPath(const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == '\0')
    throw std::runtime_error(std::string(variable) + " is not set");
  return path;
}

std::string DrawcmpPath() {
  return ToolPath("DRAWCMP_BIN");
}

pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, int outFd, const std::function<void()>& inChild) {
  // Built before the fork, so that the child need not allocate memory for it.
  std::vector<char*> argv = ArgumentVector(program, args);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    // _exit ends the child without flushing stdio buffers or running exit handlers copied from the
    // test process. 126 means the setup failed, 127 below that the program could not be started.
    if (null < 0 || chdir(dir.c_str()) != 0) _exit(126);
    if (outFd < 0) outFd = null;
    // As a shell starts it: the test process may ignore SIGPIPE, and that would be inherited.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    dup2(null, 0);
    dup2(outFd, 1);
    dup2(outFd, 2);
    // With a standard descriptor closed in the parent, open may have returned 0, 1 or 2; closing
    // that would undo the redirection.
    if (null > 2) close(null);
    // Runs after the redirection, so INCHILD can close or replace descriptors 0 to 2 and the
    // program sees the result.
    if (inChild) inChild();
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int WaitForProgram(pid_t pid, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  // WNOHANG makes waitpid return 0 as long as the child runs, so the deadline is checked about
  // every 2 ms.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // SIGKILL still leaves a process to be reaped; this wait collects it and its status,
      // normally 137.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return ExitStatusOf(status);
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, const std::string& input, int timeoutSeconds,
                         ErrorStream errorStream) {
  const bool apart = errorStream == ErrorStream::kApart;
  int in[2], out[2], err[2] = {-1, -1};
  // Close-on-exec keeps the pipe ends out of the program, while the copies dup2 makes on 0 to 2
  // stay open. A leftover write end of its own input would keep the program from ever seeing the
  // end of that input.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
      (apart && pipe2(err, O_CLOEXEC) != 0))
    throw std::runtime_error("pipe failed");
  std::vector<char*> argv = ArgumentVector(program, args);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(apart ? err[1] : out[1], 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  // The parent's copy of the write end must go, or read would never report the end of the output.
  close(out[1]);
  if (apart) close(err[1]);
  // A write to a program that has closed its input now fails with an error instead of ending the
  // test process. The setting is process-wide and remains after the return.
  signal(SIGPIPE, SIG_IGN);

  ProgramResult result;
  std::size_t written = 0;
  int inFd = in[1];
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  int outFd = out[0];
  int errFd = apart ? err[0] : -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // Runs until both output pipes are at their end; input still unsent by then is dropped.
  while (outFd >= 0 || errFd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    // Less than a whole millisecond left is rounded down to 0 and counts as expired. Output
    // collected so far stays in the result.
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    // A negative descriptor is skipped by poll.
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left)) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      // 0 means that every write end is closed. The -1 takes the descriptor out of the next poll
      // and lets the loop end.
      if (got <= 0) {
        close(fds[i].fd);
        (i == 0 ? outFd : errFd) = -1;
      } else {
        (i == 0 ? result.output : result.errorOutput).append(buffer, static_cast<std::size_t>(got));
      }
    }
    if (inFd >= 0 && fds[2].revents != 0) {
      ssize_t put = write(inFd, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      // A failed write only stops the feeding, as a program may end without reading all its input.
      // Closing the pipe is what gives the program its end of file.
      if (put < 0 || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  for (int fd : {inFd, outFd, errFd}) {
    if (fd >= 0) close(fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitStatus = ExitStatusOf(status);
  return result;
}

}  // namespace fixture
