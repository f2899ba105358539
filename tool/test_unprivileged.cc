// Test-only: a forked child drops to user nobody and runs the program there; the result
// comes back to the test through a pipe.
#include "tool/test_unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace fixture {
namespace {

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

// In the forked child: drops to kNobody for good. An empty result means it worked.
std::string DropPrivileges(const std::string& program, const std::string& dir) {
  if (setgroups(0, nullptr) != 0) return std::string("setgroups: ") + std::strerror(errno);
  if (setresgid(kNobody, kNobody, kNobody) != 0)
    return std::string("setresgid: ") + std::strerror(errno);
  if (setresuid(kNobody, kNobody, kNobody) != 0)
    return std::string("setresuid: ") + std::strerror(errno);
  if (geteuid() != kNobody || setresuid(0, 0, 0) == 0) return "root privileges remain";
  if (access(program.c_str(), X_OK) != 0) return program + " cannot be run by user nobody";
  if (access(dir.c_str(), R_OK | X_OK) != 0) return dir + " cannot be entered by user nobody";
  return "";
}

}  // namespace

bool RunUnprivileged(const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir, const std::string& input, ProgramResult& result,
                     std::string& whyNot) {
  if (geteuid() != 0) {
    result = RunProgram(program, args, dir, input);
    return true;
  }
  int channel[2];
  if (pipe(channel) != 0) {
    whyNot = "pipe failed";
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(channel[0]);
    close(channel[1]);
    whyNot = "fork failed";
    return false;
  }
  if (pid == 0) {
    // The child reports "E" and the reason, or "R", the exit status and the output.
    close(channel[0]);
    std::string message = DropPrivileges(program, dir);
    if (!message.empty()) {
      WriteAll(channel[1], "E" + message);
      _exit(0);
    }
    ProgramResult run = RunProgram(program, args, dir, input);
    const auto status = static_cast<std::uint8_t>(run.exitStatus);
    WriteAll(channel[1], "R" + std::string(1, static_cast<char>(status)) + run.output);
    _exit(0);
  }
  close(channel[1]);
  std::string reply;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(channel[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(got));
  }
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (reply.size() >= 2 && reply[0] == 'R') {
    result.exitStatus = static_cast<unsigned char>(reply[1]);
    result.output = reply.substr(2);
    return true;
  }
  whyNot = reply.size() > 1 && reply[0] == 'E' ? reply.substr(1) : "the child did not report";
  return false;
}

}  // namespace fixture
