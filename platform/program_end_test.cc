// The program end's two ways out: the throw that tests and programs with objects on their
// stack see, and the exit on the spot that drawcmp takes.
#include "platform/program_end.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

// What an end leaves behind: an unclosed report discarded, the earlier content kept.
struct EndCase {
  const char* name;
  bool exitAtEnd;
};

TEST(ProgramEndTest, EveryWayOutClosesTheFilesAndDiscardsAnUnclosedReport) {
  for (const EndCase& c : {EndCase{"unwinds", false}, EndCase{"exits", true}}) {
    fixture::TempDir dir;
    fixture::ScopedChdir inDir(dir.Path());
    dir.Write("ERROR.DOC", "earlier\r\n");
    dir.Write("A.pic", std::string(16, '\0'));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child tells how it ended by its status: 0 only for the end this case expects.
      if (c.exitAtEnd) ExitAtProgramEnd();
      PictureFile file;
      OpenPictureFile("A.pic", file);
      OpenReportFile("ERROR.DOC");
      AppendReport("half a report");
      try {
        EndProgram();
      } catch (const ProgramEnd&) {
        _exit(c.exitAtEnd ? 1 : 7);
      }
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), c.exitAtEnd ? 0 : 7) << c.name;
    EXPECT_EQ(dir.Read("ERROR.DOC"), "earlier\r\n") << c.name;
  }
}

}  // namespace
}  // namespace platform
