// The start of a tool's process, in forked children started with some of the standard
// descriptors closed.
#include "platform/program_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

// Runs BODY in a forked child; true when it exited with status 0.
template <typename Body>
bool InChild(Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool SameFile(int fd, const struct stat& file) {
  struct stat status;
  return fstat(fd, &status) == 0 && status.st_dev == file.st_dev && status.st_ino == file.st_ino;
}

TEST(ProgramStartTest, OpensDevNullOnEveryClosedStandardDescriptorAndKeepsTheOthers) {
  struct stat null;
  ASSERT_EQ(stat("/dev/null", &null), 0);
  fixture::TempDir dir;
  dir.Write("kept", "");
  const std::vector<std::vector<int>> closedSets = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : closedSets) {
    std::string name;
    for (int fd : closed) name += std::to_string(fd) + " ";
    SCOPED_TRACE("closed: " + name);
    EXPECT_TRUE(InChild([&] {
      // The standard descriptors that stay open lead to a file of their own.
      int kept = open(dir.File("kept").c_str(), O_RDWR);
      struct stat keptFile;
      if (kept < 0 || fstat(kept, &keptFile) != 0) return 10;
      for (int fd = 0; fd <= 2; ++fd) dup2(kept, fd);
      close(kept);
      for (int fd : closed) close(fd);
      StartProgram();
      for (int fd = 0; fd <= 2; ++fd) {
        bool wasClosed = false;
        for (int c : closed) wasClosed = wasClosed || c == fd;
        if (!SameFile(fd, wasClosed ? null : keptFile)) return 20 + fd;
        // Started with it closed or not, the descriptor is passed on to programs started
        // from here as a standard descriptor is.
        if (fcntl(fd, F_GETFD) != 0) return 30 + fd;
      }
      return 0;
    }));
  }
}

// What a write to a pipe without reader does after StartProgram: with kWriteFails it fails
// with EPIPE whatever the program was started with; kAsStarted leaves SIGPIPE as it was.
TEST(ProgramStartTest, ABrokenPipeFailsTheWriteOnlyWhenTheToolAsksForIt) {
  struct Case {
    const char* name;
    void (*startedWith)(int);
    BrokenPipe brokenPipe;
    void (*expected)(int);
  };
  const Case cases[] = {
      {"default, write fails", SIG_DFL, BrokenPipe::kWriteFails, SIG_IGN},
      {"ignored, write fails", SIG_IGN, BrokenPipe::kWriteFails, SIG_IGN},
      {"default, as started", SIG_DFL, BrokenPipe::kAsStarted, SIG_DFL},
      {"ignored, as started", SIG_IGN, BrokenPipe::kAsStarted, SIG_IGN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(InChild([&] {
      signal(SIGPIPE, c.startedWith);
      StartProgram(c.brokenPipe);
      struct sigaction now {};
      if (sigaction(SIGPIPE, nullptr, &now) != 0 || now.sa_handler != c.expected) return 10;
      if (c.expected == SIG_DFL) return 0;
      int ends[2];
      if (pipe(ends) != 0) return 11;
      close(ends[0]);
      errno = 0;
      const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
      close(ends[1]);
      return failed ? 0 : 12;
    }));
  }
}

// Without StartProgram, the file layer still keeps its files off the standard descriptors:
// a console write to a closed one fails instead of landing in a file.
TEST(ProgramStartTest, TheFileLayerNeverTakesAStandardDescriptor) {
  fixture::TempDir dir;
  dir.Write("OLD.pic", std::string(32, 'p'));
  EXPECT_TRUE(InChild([&] {
    if (chdir(dir.Path().c_str()) != 0) return 10;
    close(0);
    close(1);
    close(2);
    PictureFile file;
    OpenPictureFile("OLD.pic", file);
    OpenReportFile("ERROR.DOC");
    for (int fd = 0; fd <= 2; ++fd) {
      if (fcntl(fd, F_GETFD) >= 0) return 20 + fd;
    }
    CloseAllFiles();
    return 0;
  }));
}

}  // namespace
}  // namespace platform
