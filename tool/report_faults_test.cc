// The report under faults, end to end: ERROR.DOC on a full device, on a disk that fills up
// during the write, read-only for an unprivileged user, on a read-only file system, and a
// drawcmp killed with SIGKILL during its run. Every failure must end with the default error
// report and exit status 0, and ERROR.DOC must keep its earlier content byte for byte and
// hold either the whole of a run's lines or none of them.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/pic_writer.h"
#include "testing/pty.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tool/test_unprivileged.h"

namespace {

using fixture::PicWriter;

const std::string kEarlierReport = "EARLIER RUN\r\nFound 0 errors\r\n\x1a";
// What the earlier report keeps when a run's lines are added: all before its mark.
const std::string kKeptOfEarlier = "EARLIER RUN\r\nFound 0 errors\r\n";
// Texts long enough for a report of about 660 KB: eleven blocks of two 30,000-byte texts,
// which the kernel writes in many pieces, and long enough to write that a signal can come
// while it is written.
constexpr int kLargeTextLength = 30000;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Twelve text rows of LENGTH bytes that differ in their last byte between the two drawings,
// so that a run reports eleven blocks of about twice LENGTH bytes each.
std::string Drawing(char last, int length) {
  PicWriter d;
  d.Header(12, '3');
  for (int row = 1; row <= 12; ++row) {
    // The text is assembled back to front: the tail text comes last.
    d.Text(static_cast<std::int16_t>(row), 1, 4, 0, std::string(1, last) + "~");
    d.Continuations(length - 1, 'a');
  }
  return d.Bytes();
}

void WritePair(const std::string& dir, int length) {
  WriteFile(dir + "/OLD.pic", Drawing('O', length));
  WriteFile(dir + "/NEW.pic", Drawing('N', length));
}

std::regex DefaultReport(const std::string& message) {
  return std::regex("\n" + message + " in module DRAWCOMP at address [0-9A-F]{4}:[0-9A-F]{4}\n");
}

enum class Setting {
  kAsIs,                // the program runs as the test's user
  kUnprivileged,        // as user nobody
  kFullDisk,            // in a tmpfs of its own, filled up before the run
  kReadOnlyFileSystem,  // in a tmpfs of its own, remounted read-only before the run
};

// Runs drawcmp OLD NEW in DIR/mnt, a tmpfs in a private mount namespace set up from the files
// in DIR/src; ERROR.DOC as the run left it is copied to DIR/after.doc. Exit status 77: no
// such mount can be made here.
constexpr char kPrivateMountScript[] =
    "mnt=\"$2/mnt\"\n"
    "mount -t tmpfs -o size=256k tmpfs \"$mnt\" 2>/dev/null || exit 77\n"
    "cp \"$2\"/src/* \"$mnt\"/ || exit 78\n"
    "cd \"$mnt\" || exit 78\n"
    "if [ \"$3\" = full ]; then cat /dev/zero > fill 2>/dev/null; fi\n"
    "if [ \"$3\" = readonly ]; then mount -o remount,ro \"$mnt\" 2>/dev/null || exit 77; fi\n"
    "\"$1\" OLD NEW < /dev/null\n"
    "rc=$?\n"
    "cp ERROR.DOC \"$2/after.doc\" || exit 78\n"
    "exit $rc\n";

constexpr char kUnshare[] = "/usr/bin/unshare";

// Whether a private mount namespace with a tmpfs can be made here; WHYNOT says why not.
bool PrivateMountsWork(std::string& whyNot) {
  if (access(kUnshare, X_OK) != 0) {
    whyNot = std::string(kUnshare) + " is not there";
    return false;
  }
  fixture::TempDir probe;
  fixture::ProgramResult result = fixture::RunProgram(
      kUnshare,
      {"-m", "--propagation", "private", "/bin/sh", "-c",
       "mount -t tmpfs tmpfs \"$1\" && mount -o remount,ro \"$1\"", "sh", probe.Path()},
      probe.Path());
  if (result.exitStatus != 0) {
    whyNot = "no tmpfs in a private mount namespace: " + result.output;
    return false;
  }
  return true;
}

struct ReportFault {
  const char* name;
  Setting setting;
  // Makes ERROR.DOC in the run's directory; a regular one gets kEarlierReport.
  std::function<void(const std::string& dir)> makeReport;
  const char* message;
  // Checks ERROR.DOC after the run when it is no regular file with the earlier report.
  std::function<void(const std::string& dir)> checkOther = nullptr;
};

void EarlierReport(const std::string& dir) {
  WriteFile(dir + "/ERROR.DOC", kEarlierReport);
}

TEST(ReportFaultsTest, AFailedReportEndsInOrderAndKeepsTheEarlierContent) {
  const std::vector<ReportFault> cases = {
      {"ERROR.DOC a link to /dev/full", Setting::kAsIs,
       [](const std::string& dir) {
         ASSERT_EQ(symlink("/dev/full", (dir + "/ERROR.DOC").c_str()), 0);
       },
       "Disk full",
       [](const std::string& dir) {
         EXPECT_EQ(std::filesystem::read_symlink(dir + "/ERROR.DOC"), "/dev/full");
       }},
      {"ERROR.DOC a directory", Setting::kAsIs,
       [](const std::string& dir) { std::filesystem::create_directory(dir + "/ERROR.DOC"); },
       "Path/File access error",
       [](const std::string& dir) { EXPECT_TRUE(std::filesystem::is_empty(dir + "/ERROR.DOC")); }},
      {"ERROR.DOC a link into a missing directory", Setting::kAsIs,
       [](const std::string& dir) {
         ASSERT_EQ(symlink("NODIR/REPORT", (dir + "/ERROR.DOC").c_str()), 0);
       },
       "Path not found",
       [](const std::string& dir) { EXPECT_FALSE(std::filesystem::exists(dir + "/NODIR")); }},
      // Nothing would ever take the lines: refused, rather than lost or waited on for ever.
      {"ERROR.DOC a FIFO that nobody reads", Setting::kAsIs,
       [](const std::string& dir) { ASSERT_EQ(mkfifo((dir + "/ERROR.DOC").c_str(), 0600), 0); },
       "Device unavailable",
       [](const std::string& dir) { EXPECT_TRUE(std::filesystem::is_fifo(dir + "/ERROR.DOC")); }},
      {"a disk that fills up while the report is written", Setting::kFullDisk, EarlierReport,
       "Disk full"},
      {"a read-only ERROR.DOC", Setting::kUnprivileged,
       [](const std::string& dir) {
         EarlierReport(dir);
         ASSERT_EQ(chmod((dir + "/ERROR.DOC").c_str(), 0444), 0);
       },
       "Path/File access error"},
      {"no ERROR.DOC in a directory that may not be written", Setting::kUnprivileged,
       [](const std::string& dir) { ASSERT_EQ(chmod(dir.c_str(), 0555), 0); },
       "Path/File access error",
       [](const std::string& dir) { EXPECT_FALSE(std::filesystem::exists(dir + "/ERROR.DOC")); }},
      {"a report on a read-only file system", Setting::kReadOnlyFileSystem, EarlierReport,
       "Permission denied"},
  };
  std::string noMounts;
  const bool mounts = PrivateMountsWork(noMounts);
  std::vector<std::string> skipped;

  for (const ReportFault& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    const bool ownMount =
        c.setting == Setting::kFullDisk || c.setting == Setting::kReadOnlyFileSystem;
    const std::string runDir = ownMount ? dir.File("src") : dir.Path();
    if (ownMount) {
      std::filesystem::create_directory(dir.File("src"));
      std::filesystem::create_directory(dir.File("mnt"));
    }
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    WritePair(runDir, 1000);
    c.makeReport(runDir);

    fixture::ProgramResult result;
    std::string afterPath = runDir + "/ERROR.DOC";
    switch (c.setting) {
      case Setting::kAsIs:
        result = fixture::RunProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, runDir, "", 20);
        break;
      case Setting::kUnprivileged: {
        std::string whyNot;
        if (!fixture::RunUnprivileged(fixture::DrawcmpPath(), {"OLD", "NEW"}, runDir, "", result,
                                      whyNot)) {
          skipped.push_back(std::string(c.name) +
                            ": cannot run as an unprivileged user: " + whyNot);
          continue;
        }
        break;
      }
      case Setting::kFullDisk:
      case Setting::kReadOnlyFileSystem:
        if (!mounts) {
          skipped.push_back(std::string(c.name) + ": " + noMounts);
          continue;
        }
        result = fixture::RunProgram(kUnshare,
                                     {"-m", "--propagation", "private", "/bin/sh", "-c",
                                      kPrivateMountScript, "sh", fixture::DrawcmpPath(), dir.Path(),
                                      c.setting == Setting::kFullDisk ? "full" : "readonly"},
                                     dir.Path());
        afterPath = dir.File("after.doc");
        break;
    }
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(std::regex_match(result.output, DefaultReport(c.message))) << result.output;
    if (c.checkOther) {
      c.checkOther(runDir);
    } else {
      EXPECT_EQ(ReadFile(afterPath), kEarlierReport);
    }
  }
  if (!skipped.empty()) {
    std::string reasons;
    for (const std::string& s : skipped) reasons += "\n  " + s;
    GTEST_SKIP() << "not run here:" << reasons;
  }
}

using fixture::SpawnProgram;
using fixture::WaitForProgram;

// A report that is a FIFO takes the run's lines as a stream: whole, when someone reads them
// all; a reader that goes away early makes the write fail, which ends the run in order.
TEST(ReportFaultsTest, AReportFifoWithAReader) {
  struct Case {
    const char* name;
    std::size_t readLimit;  // the reader stops after this many bytes
    const char* message;    // of the default error report, or none
  };
  const std::vector<Case> cases = {
      {"a reader of everything", std::string::npos, nullptr},
      {"a reader that goes after ten bytes", 10, "Device I/O error"},
  };
  // Eleven blocks of about 64 KiB each: far more than a pipe holds.
  constexpr int kTextLength = 32000;
  fixture::TempDir reference;
  WritePair(reference.Path(), kTextLength);
  ASSERT_EQ(
      fixture::RunProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, reference.Path()).exitStatus, 0);
  const std::string lines = reference.Read("ERROR.DOC");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    WritePair(dir.Path(), kTextLength);
    ASSERT_EQ(mkfifo(dir.File("ERROR.DOC").c_str(), 0600), 0);
    const std::string fifo = dir.File("ERROR.DOC");
    const std::string copy = dir.File("copy");
    // drawcmp opens the FIFO without waiting and finds no reader unless the reader's open
    // has returned: the reader opens without waiting too, says so over READY, then waits
    // for data with poll (on Linux a new reader sees no hang-up before a writer has come).
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t reader = fork();
    if (reader == 0) {
      close(ready[0]);
      int in = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || write(ready[1], "r", 1) != 1) _exit(1);
      close(ready[1]);
      std::size_t left = c.readLimit;
      char buffer[4096];
      while (left > 0) {
        pollfd waiting{in, POLLIN, 0};
        if (poll(&waiting, 1, -1) < 0) {
          if (errno == EINTR) continue;
          _exit(1);
        }
        const ssize_t got = read(in, buffer, std::min(sizeof buffer, left));
        if (got == 0) break;
        if (got < 0) {
          if (errno == EAGAIN || errno == EINTR) continue;
          _exit(1);
        }
        if (write(out, buffer, static_cast<std::size_t>(got)) != got) _exit(1);
        left -= static_cast<std::size_t>(got);
      }
      _exit(0);
    }
    ASSERT_GT(reader, 0);
    close(ready[1]);
    char readyByte = 0;
    ASSERT_EQ(read(ready[0], &readyByte, 1), 1);
    close(ready[0]);
    int out = open(dir.File("console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    pid_t pid = SpawnProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, dir.Path(), out);
    close(out);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForProgram(pid, 20), 0);
    EXPECT_EQ(WaitForProgram(reader, 20), 0);
    const std::string console = dir.Read("console");
    if (c.message == nullptr) {
      EXPECT_EQ(console, "");
      EXPECT_EQ(dir.Read("copy"), lines);
    } else {
      EXPECT_TRUE(std::regex_match(console, DefaultReport(c.message))) << console;
      EXPECT_EQ(dir.Read("copy"), lines.substr(0, c.readLimit));
    }
  }
}

// A console that cannot be written (a pipe nobody reads, a full device) while the trap
// talks to the operator: the run still ends with exit status 0 and the report untouched.
TEST(ReportFaultsTest, AConsoleThatCannotBeWrittenEndsTheRunInOrder) {
  struct Case {
    const char* name;
    bool closedPipe;  // else /dev/full
  };
  const std::vector<Case> cases = {
      {"standard output a pipe without reader", true},
      {"standard output /dev/full", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    WritePair(dir.Path(), 20);
    EarlierReport(dir.Path());
    int out = -1;
    if (c.closedPipe) {
      int ends[2];
      ASSERT_EQ(pipe(ends), 0);
      close(ends[0]);
      out = ends[1];
    } else {
      out = open("/dev/full", O_WRONLY);
    }
    ASSERT_GE(out, 0);
    pid_t pid = SpawnProgram(fixture::DrawcmpPath(), {"NODIR/OLD", "NEW"}, dir.Path(), out);
    close(out);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForProgram(pid, 20), 0);
    EXPECT_EQ(dir.Read("ERROR.DOC"), kEarlierReport);
  }
}

// Runs that overlap on one ERROR.DOC, as `xargs -P` or `make -j` start them: each waits for
// the others, and the file ends up holding the earlier content and every run's lines whole,
// one report after another in some order.
TEST(ReportFaultsTest, RunsStartedTogetherKeepEveryReportWholeAndInOnePiece) {
  constexpr int kRuns = 40;
  constexpr int kRounds = 3;
  fixture::TempDir dir;
  // Reports of about 20 KiB each: several pages, written in more than one piece by the kernel.
  for (int run = 0; run < kRuns; ++run) {
    const std::string name = "P" + std::to_string(run);
    WriteFile(dir.File(name + "A.pic"), Drawing('O', 900));
    WriteFile(dir.File(name + "B.pic"), Drawing('N', 900));
  }
  // Each run's report as a run alone writes it.
  std::vector<std::string> reports;
  for (int run = 0; run < kRuns; ++run) {
    const std::string name = "P" + std::to_string(run);
    ASSERT_EQ(unlink(dir.File("ERROR.DOC").c_str()) == 0 || errno == ENOENT, true);
    pid_t pid = SpawnProgram(fixture::DrawcmpPath(), {name + "A", name + "B"}, dir.Path());
    ASSERT_EQ(WaitForProgram(pid, 60), 0);
    reports.push_back(dir.Read("ERROR.DOC"));
    ASSERT_GT(reports.back().size(), 16000u);
  }

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    EarlierReport(dir.Path());
    std::vector<pid_t> pids;
    for (int run = 0; run < kRuns; ++run) {
      const std::string name = "P" + std::to_string(run);
      pids.push_back(SpawnProgram(fixture::DrawcmpPath(), {name + "A", name + "B"}, dir.Path()));
      ASSERT_GT(pids.back(), 0);
    }
    for (pid_t pid : pids) EXPECT_EQ(WaitForProgram(pid, 120), 0);

    const std::string after = dir.Read("ERROR.DOC");
    ASSERT_EQ(after.compare(0, kKeptOfEarlier.size(), kKeptOfEarlier), 0);
    std::vector<bool> seen(kRuns, false);
    std::size_t at = kKeptOfEarlier.size();
    while (at < after.size()) {
      int found = -1;
      for (int run = 0; run < kRuns && found < 0; ++run) {
        if (!seen[run] && after.compare(at, reports[run].size(), reports[run]) == 0) found = run;
      }
      ASSERT_GE(found, 0) << "bytes from " << at
                          << " are no whole report: " << after.substr(at, 120);
      seen[found] = true;
      at += reports[found].size();
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kRuns) << "reports lost";
  }
}

// Sets the soft and hard limit of RESOURCE to LIMIT, in a child about to start the program.
void LimitInChild(int resource, rlim_t limit) {
  rlimit small{limit, limit};
  if (setrlimit(resource, &small) != 0) _exit(125);
}

// A file size limit (`ulimit -f`) that the report would pass: the write fails as on a full
// disk instead of the limit's signal ending the run half way through the report; a long
// report, which a child process writes, is put back by the child.
TEST(ReportFaultsTest, AFileSizeLimitEndsTheRunInOrder) {
  for (int textLength : {1000, kLargeTextLength}) {
    SCOPED_TRACE("texts of " + std::to_string(textLength) + " bytes");
    fixture::TempDir dir;
    WritePair(dir.Path(), textLength);
    EarlierReport(dir.Path());
    int out = open(dir.File("console").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    // Past the first page of the file: the write stops in its middle.
    const rlim_t limit = 5000;
    pid_t pid = SpawnProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, dir.Path(), out,
                             [limit] { LimitInChild(RLIMIT_FSIZE, limit); });
    close(out);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForProgram(pid, 20), 0);
    const std::string console = dir.Read("console");
    EXPECT_TRUE(std::regex_match(console, DefaultReport("Disk full"))) << console;
    EXPECT_EQ(dir.Read("ERROR.DOC"), kEarlierReport);
  }
}

// A descriptor limit that leaves room for the report's descriptor and nothing more: the run
// fails before it writes a byte, rather than writing the report and then undoing it. With one
// descriptor more the report is written whole.
TEST(ReportFaultsTest, ADescriptorLimitNeverUndoesAWrittenReport) {
  struct Case {
    rlim_t limit;
    const char* message;  // of the default error report, or none: the report is written
  };
  const Case cases[] = {{4, "Path/File access error"}, {5, nullptr}};
  fixture::TempDir reference;
  WritePair(reference.Path(), 60);
  EarlierReport(reference.Path());
  ASSERT_EQ(
      WaitForProgram(SpawnProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, reference.Path()), 20),
      0);
  const std::string complete = reference.Read("ERROR.DOC");

  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit));
    fixture::TempDir dir;
    WritePair(dir.Path(), 60);
    EarlierReport(dir.Path());
    // An old modification time shows whether the run wrote to the file at all.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File("ERROR.DOC").c_str(), old, 0), 0);
    int out = open(dir.File("console").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    pid_t pid = SpawnProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, dir.Path(), out, [&c] {
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      LimitInChild(RLIMIT_NOFILE, c.limit);
    });
    close(out);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForProgram(pid, 20), 0);
    const std::string console = dir.Read("console");
    struct stat status;
    ASSERT_EQ(stat(dir.File("ERROR.DOC").c_str(), &status), 0);
    if (c.message == nullptr) {
      EXPECT_EQ(console, "");
      EXPECT_EQ(dir.Read("ERROR.DOC"), complete);
    } else {
      EXPECT_TRUE(std::regex_match(console, DefaultReport(c.message))) << console;
      EXPECT_EQ(dir.Read("ERROR.DOC"), kEarlierReport);
      EXPECT_EQ(status.st_mtim.tv_sec, old[1].tv_sec) << "the report was written and undone";
    }
  }
}

// A process limit that leaves no room for the child that writes a long report: the run writes
// the report itself, whole. As root, whom the limit does not bind, the run is user nobody.
TEST(ReportFaultsTest, ALongReportIsWrittenWithoutAChildWhereNoneCanStart) {
  fixture::TempDir reference;
  WritePair(reference.Path(), kLargeTextLength);
  EarlierReport(reference.Path());
  ASSERT_EQ(
      WaitForProgram(SpawnProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, reference.Path()), 60),
      0);
  const std::string complete = reference.Read("ERROR.DOC");

  fixture::TempDir dir;
  WritePair(dir.Path(), kLargeTextLength);
  EarlierReport(dir.Path());
  ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(dir.File("ERROR.DOC").c_str(), 0666), 0);
  int out = open(dir.File("console").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  pid_t pid = SpawnProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, dir.Path(), out, [] {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(fixture::kNobody) != 0 ||
                           setuid(fixture::kNobody) != 0))
      _exit(125);
    // The leak check at a sanitized run's end needs a process of its own.
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string withoutLeakCheck =
        std::string(options != nullptr ? options : "") + ":detect_leaks=0";
    setenv("ASAN_OPTIONS", withoutLeakCheck.c_str(), 1);
    LimitInChild(RLIMIT_NPROC, 1);
  });
  close(out);
  ASSERT_GT(pid, 0);
  const int status = WaitForProgram(pid, 60);
  if (status == 125 || status == 126 || status == 127)
    GTEST_SKIP() << "drawcmp cannot run as user nobody here (" << status << ")";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.Read("console"), "");
  EXPECT_EQ(dir.Read("ERROR.DOC"), complete);
}

// A run killed while the trap waits for the operator has not opened the report yet.
TEST(ReportFaultsTest, KilledWhileTheTrapWaitsForTheOperator) {
  fixture::TempDir dir;
  WritePair(dir.Path(), 20);
  EarlierReport(dir.Path());
  fixture::Pty pty;
  pty.Start(fixture::DrawcmpPath(), {"NODIR/OLD", "NEW"}, dir.Path());
  const std::string shown = pty.ReadUntil("continue:");
  ASSERT_NE(shown.find("File: NODIR/OLD not found"), std::string::npos) << shown;
  ASSERT_TRUE(pty.Running());
  pty.Kill(SIGKILL);
  EXPECT_EQ(pty.WaitExit(), 128 + SIGKILL);
  EXPECT_EQ(dir.Read("ERROR.DOC"), kEarlierReport);
  EXPECT_FALSE(dir.Exists("NODIR"));
}

// What ERROR.DOC holds before a run that is killed, and the pair the run compares.
struct KillCase {
  const char* name;
  std::string earlier;
  // The earlier content without the mark and what followed it: what a run's lines follow.
  std::string kept;
  int textLength;  // of the pair's texts; 0: two equal drawings, a report of three lines
};

std::vector<KillCase> KillCases() {
  // Shorter than the mark and what follows it: the report's lines replace all of that, and
  // the file gets shorter than it was.
  const std::string longTail = kKeptOfEarlier + "\x1a" + std::string(110, 'j');
  return {
      // A report that fits in one page of the file, which the kernel writes as a whole.
      {"a report of eleven blocks", kEarlierReport, kKeptOfEarlier, 60},
      {"a report shorter than the mark and what followed it", longTail, kKeptOfEarlier, 0},
  };
}

void WriteKillPair(const std::string& dir, const KillCase& c) {
  if (c.textLength > 0) {
    WritePair(dir, c.textLength);
  } else {
    WriteFile(dir + "/OLD.pic", Drawing('O', 20));
    WriteFile(dir + "/NEW.pic", Drawing('O', 20));
  }
}

// Whether REPORT is one of the states a killed run may leave: the earlier content, the
// earlier content without its mark and tail (being replaced anyway), or the earlier content
// followed by the whole of the run's lines (COMPLETE).
bool AStateAKillMayLeave(const KillCase& c, const std::string& report,
                         const std::string& complete) {
  return report == c.earlier || report == c.kept || report == complete;
}

// Many runs, each killed after a random delay that reaches from the start to past the time a
// whole run takes: ERROR.DOC is each time in one of the states a kill may leave.
TEST(ReportFaultsTest, KilledAtRandomMoments) {
  for (const KillCase& c : KillCases()) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    WriteKillPair(dir.Path(), c);
    const std::string program = fixture::DrawcmpPath();

    // An undisturbed run: what the report becomes, and how long a run takes.
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::duration> durations;
    for (int run = 0; run < 5; ++run) {
      WriteFile(dir.File("ERROR.DOC"), c.earlier);
      const Clock::time_point start = Clock::now();
      pid_t pid = SpawnProgram(program, {"OLD", "NEW"}, dir.Path());
      ASSERT_GT(pid, 0);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      durations.push_back(Clock::now() - start);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string complete = dir.Read("ERROR.DOC");
    ASSERT_EQ(complete.compare(0, c.kept.size(), c.kept), 0);
    if (c.textLength > 0) {
      ASSERT_GT(complete.size(), c.kept.size() + 11 * 120);
    } else {
      ASSERT_LT(complete.size(), c.earlier.size());
    }
    std::sort(durations.begin(), durations.end());
    const auto runMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(durations[durations.size() / 2])
            .count();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", a run takes about " +
                 std::to_string(runMicroseconds) + " us");
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, runMicroseconds * 5 / 4);
    int untouched = 0;
    int whole = 0;
    for (int run = 0; run < 200; ++run) {
      WriteFile(dir.File("ERROR.DOC"), c.earlier);
      pid_t pid = SpawnProgram(program, {"OLD", "NEW"}, dir.Path());
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
      kill(pid, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      const std::string report = dir.Read("ERROR.DOC");
      untouched += report == c.earlier;
      whole += report == complete;
      EXPECT_TRUE(AStateAKillMayLeave(c, report, complete))
          << "run " << run << " left a report of " << report.size() << " bytes";
    }
    ::testing::Test::RecordProperty("untouched", untouched);
    ::testing::Test::RecordProperty("whole", whole);
  }
}

constexpr char kStrace[] = "/usr/bin/strace";

using fixture::ChildOf;
using fixture::CurrentSystemCall;

// A run killed while the kernel holds one of the report's writing calls (strace's delay),
// before or after the call takes effect: every point between two calls is reached, however
// short it is. ERROR.DOC is each time in one of the states a kill may leave.
TEST(ReportFaultsTest, KilledWhileTheReportIsWritten) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not there";
  fixture::TempDir probe;
  if (fixture::RunProgram(kStrace, {"-qq", "-o", "/dev/null", "/bin/true"}, probe.Path())
          .exitStatus != 0)
    GTEST_SKIP() << "strace cannot trace a program here";
  struct Call {
    const char* name;
    long number;
  };
  const Call calls[] = {{"pwrite64", SYS_pwrite64}, {"ftruncate", SYS_ftruncate}};
  for (const KillCase& c : KillCases()) {
    fixture::TempDir dir;
    WriteKillPair(dir.Path(), c);
    WriteFile(dir.File("ERROR.DOC"), c.earlier);
    ASSERT_EQ(WaitForProgram(SpawnProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, dir.Path()), 20),
              0);
    const std::string complete = dir.Read("ERROR.DOC");
    for (const Call& call : calls) {
      // Lines as long as what they replace are written over it without a cut.
      if (call.number == SYS_ftruncate && c.textLength > 0) continue;
      for (const char* when : {"delay_enter", "delay_exit"}) {
        SCOPED_TRACE(std::string(c.name) + ": killed at the " + when + " of " + call.name);
        WriteFile(dir.File("ERROR.DOC"), c.earlier);
        // Held for ten seconds: far longer than the test takes to see it and kill the run.
        const std::string inject = std::string("inject=") + call.name + ":" + when + "=10000000";
        pid_t tracer =
            SpawnProgram(kStrace,
                         {"-qq", "-o", "/dev/null", "-e", "trace=" + std::string(call.name), "-e",
                          inject, "--", fixture::DrawcmpPath(), "OLD", "NEW"},
                         dir.Path());
        ASSERT_GT(tracer, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        pid_t run = -1;
        bool held = false;
        while (!held && std::chrono::steady_clock::now() < deadline) {
          // The tracer's first children are probes of its own: the run is the child it has
          // when one is seen in the call.
          run = ChildOf(tracer);
          if (run > 0 && CurrentSystemCall(run) == call.number) {
            // Seen in the call: past the moment the tracer stops it on the way in or out.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            held = CurrentSystemCall(run) == call.number;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (run > 0) kill(run, SIGKILL);
        // The tracer would wait out the rest of the delay.
        kill(tracer, SIGKILL);
        WaitForProgram(tracer, 20);
        EXPECT_TRUE(held) << "the run never made the call";
        const std::string report = dir.Read("ERROR.DOC");
        EXPECT_TRUE(AStateAKillMayLeave(c, report, complete))
            << "left a report of " << report.size() << " bytes: " << report;
      }
    }
  }
}

}  // namespace

// ---- Signals during a large report ----------------------------------------------------

// A signal that ends a program by default, and whether it is sent to the run's process group
// (as a shell's kill of a job or timeout(1) sends it) rather than to the run alone.
struct EndingSignal {
  int number;
  const char* name;
  bool toTheGroup = false;
};
// The signals that the program can hold off, as a user, a shell, a terminal or a timer sends
// them.
const EndingSignal kHeldOffSignals[] = {
    {SIGHUP, "SIGHUP"},       {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGABRT, "SIGABRT"},
    {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"},
    {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGXCPU, "SIGXCPU"},
};
// SIGKILL, which nothing holds off.
const EndingSignal kKills[] = {
    {SIGKILL, "SIGKILL", false},
    {SIGKILL, "SIGKILL to the group", true},
};

// Where ERROR.DOC stands after a signalled run, against the earlier content and the run's
// whole lines.
struct SignalledReport {
  const std::string& earlier;
  const std::string& kept;   // the earlier content without its mark
  const std::string& lines;  // the run's lines as a run alone writes them

  bool WholeOrAbsent(const std::string& report) const {
    return report == earlier || report == kept + lines;
  }
  // The earlier content kept and a beginning of the lines after it.
  bool KeptAndCut(const std::string& report) const {
    return report.size() > kept.size() && report.size() < kept.size() + lines.size() &&
           report.compare(0, kept.size(), kept) == 0 &&
           report.compare(kept.size(), std::string::npos, lines, 0, report.size() - kept.size()) ==
               0;
  }
};

// The exit status of a run that was sent SIGNALNUMBER: the signal's own end, or 0 when it
// came after the run had ended in order.
bool EndedByTheSignalOrInOrder(int status, int signalNumber) {
  return status == 0 || status == 128 + signalNumber;
}

// In the child about to start a run: a process group of its own, no core files.
void OwnGroupWithoutCores() {
  if (setpgid(0, 0) != 0) _exit(125);
  LimitInChild(RLIMIT_CORE, 0);
}

// The report at PATH as the next run finds it: read once the report's lock is free.
std::string ReadUnderTheLock(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  struct flock whole {};
  whole.l_type = F_RDLCK;
  whole.l_whence = SEEK_SET;
  while (fcntl(fd, F_OFD_SETLKW, &whole) != 0 && errno == EINTR) {
  }
  std::string content;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, got);
  close(fd);
  return content;
}

// Waits until the report in DIR no longer has EARLIERSIZE bytes (the run's write has begun)
// or the run PID has ended.
void WaitForTheWrite(const std::string& dir, std::size_t earlierSize, pid_t pid) {
  const std::string path = dir + "/ERROR.DOC";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (long spin = 0; std::chrono::steady_clock::now() < deadline; ++spin) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && static_cast<std::size_t>(status.st_size) != earlierSize)
      return;
    // The run's end, looked for now and then: it stays a zombie to be waited for.
    siginfo_t info{};
    if (spin % 64 == 0 &&
        waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid)
      return;
  }
}

// Writes DIR's pair with a report of about 660 KB and runs it undisturbed over the earlier
// content: LINES become the run's lines, RUNMICROSECONDS the time a run takes.
void PrepareLargeReport(const fixture::TempDir& dir, std::string& lines, long& runMicroseconds) {
  WritePair(dir.Path(), kLargeTextLength);
  using Clock = std::chrono::steady_clock;
  std::vector<Clock::duration> durations;
  for (int run = 0; run < 3; ++run) {
    EarlierReport(dir.Path());
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(WaitForProgram(SpawnProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, dir.Path()), 60),
              0);
    durations.push_back(Clock::now() - start);
  }
  const std::string complete = ReadUnderTheLock(dir.File("ERROR.DOC"));
  ASSERT_GT(complete.size(), 600000u);
  ASSERT_EQ(complete.compare(0, kKeptOfEarlier.size(), kKeptOfEarlier), 0);
  lines = complete.substr(kKeptOfEarlier.size());
  std::sort(durations.begin(), durations.end());
  runMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(durations[1]).count();
}

// A run whose report is about 660 KB, sent a signal at a random moment of the run (from its
// start to past its end) or as soon as its report is seen growing in the file: every signal
// that can be held off leaves ERROR.DOC with the earlier content and the run's whole lines or
// none of them, as the next run finds it, and then ends the run as it would have. SIGKILL's
// cuts are counted apart; a cut keeps the earlier content and a beginning of the lines.
TEST(ReportFaultsTest, ASignalNeverCutsALargeReport) {
  fixture::TempDir dir;
  std::string lines;
  long runMicroseconds = 0;
  ASSERT_NO_FATAL_FAILURE(PrepareLargeReport(dir, lines, runMicroseconds));
  const std::string program = fixture::DrawcmpPath();
  const std::string path = dir.File("ERROR.DOC");
  const SignalledReport states{kEarlierReport, kKeptOfEarlier, lines};

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed) + ", a run takes about " +
               std::to_string(runMicroseconds) + " us");
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delay(0, runMicroseconds * 5 / 4);
  constexpr int kTries = 10;  // per signal: half at random moments, half during the write

  std::vector<EndingSignal> signals(std::begin(kHeldOffSignals), std::end(kHeldOffSignals));
  signals.insert(signals.end(), std::begin(kKills), std::end(kKills));
  std::string cuts;
  for (const EndingSignal& sent : signals) {
    SCOPED_TRACE(sent.name);
    int cutAtRandom = 0;
    int cutDuringTheWrite = 0;
    for (int run = 0; run < kTries; ++run) {
      const bool duringTheWrite = run % 2 == 1;
      EarlierReport(dir.Path());
      pid_t pid = SpawnProgram(program, {"OLD", "NEW"}, dir.Path(), -1, OwnGroupWithoutCores);
      ASSERT_GT(pid, 0);
      if (duringTheWrite) {
        WaitForTheWrite(dir.Path(), kEarlierReport.size(), pid);
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
      }
      kill(sent.toTheGroup ? -pid : pid, sent.number);
      const int status = WaitForProgram(pid, 60);
      const std::string report = ReadUnderTheLock(path);
      const std::string how = std::string(duringTheWrite ? "during the write" : "at random") +
                              ", run " + std::to_string(run);
      EXPECT_TRUE(EndedByTheSignalOrInOrder(status, sent.number))
          << how << ": exit status " << status;
      if (states.WholeOrAbsent(report)) continue;
      ++(duringTheWrite ? cutDuringTheWrite : cutAtRandom);
      if (sent.number == SIGKILL) {
        EXPECT_TRUE(states.KeptAndCut(report))
            << how << ": a report of " << report.size() << " bytes";
      } else if (cutAtRandom + cutDuringTheWrite <= 3) {
        ADD_FAILURE() << how << ": cut to " << report.size() << " of "
                      << kKeptOfEarlier.size() + lines.size() << " bytes";
      }
    }
    const int cut = cutAtRandom + cutDuringTheWrite;
    if (sent.number != SIGKILL) {
      EXPECT_EQ(cut, 0) << "reports cut of " << kTries;
    }
    cuts += std::string("\n  ") + sent.name + ": " + std::to_string(cutAtRandom) + " at random, " +
            std::to_string(cutDuringTheWrite) + " during the write";
    ::testing::Test::RecordProperty(std::string("cut by ") + sent.name, cut);
  }
  std::printf("reports cut, of %d tries at random and %d during the write:%s\n", kTries / 2,
              kTries / 2, cuts.c_str());
}

// Whether the run PID holds the report's lock: a line "lock: ... WRITE" among the details
// that /proc gives of its descriptors (Linux only).
bool HoldsTheLock(pid_t pid) {
  const std::string details = "/proc/" + std::to_string(pid) + "/fdinfo/";
  for (int fd = 3; fd < 8; ++fd) {
    std::ifstream in(details + std::to_string(fd));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("lock:", 0) == 0 && line.find("WRITE") != std::string::npos) return true;
    }
  }
  return false;
}

bool Ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Runs that overlap on one ERROR.DOC, each with a report of about 660 KB, most of them sent a
// signal, SIGKILL among them, at a random moment or while they write: ERROR.DOC ends up with
// the earlier content and whole reports one after another, one at least for each run that
// ended in order.
TEST(ReportFaultsTest, SignalledRunsTogetherKeepEveryReportWhole) {
  fixture::TempDir dir;
  std::string lines;
  long runMicroseconds = 0;
  ASSERT_NO_FATAL_FAILURE(PrepareLargeReport(dir, lines, runMicroseconds));
  std::vector<EndingSignal> signals(std::begin(kHeldOffSignals), std::end(kHeldOffSignals));
  signals.insert(signals.end(), std::begin(kKills), std::end(kKills));
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pickSignal(0, signals.size() - 1);
  const std::string path = dir.File("ERROR.DOC");
  constexpr std::size_t kRuns = 20;
  constexpr int kSignalledRounds = 3;
  enum class Aim { kNone, kAtRandom, kWhileWriting };
  long roundMicroseconds = 0;  // of the round without signals

  for (int round = 0; round <= kSignalledRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    EarlierReport(dir.Path());
    struct Run {
      pid_t pid = -1;
      Aim aim = Aim::kNone;
      const EndingSignal* sent = nullptr;
      long at = 0;  // microseconds after the start, for kAtRandom
      bool sentYet = false;
    };
    std::vector<Run> runs(kRuns);
    std::uniform_int_distribution<int> pickAim(0, 7);
    std::uniform_int_distribution<long> pickMoment(0, std::max(roundMicroseconds, 1L));
    for (Run& run : runs) {
      if (round == 0) continue;         // the first round, undisturbed, measures the time they take
      const int aim = pickAim(random);  // a quarter of the runs are left alone
      run.aim = aim < 2 ? Aim::kNone : aim < 5 ? Aim::kAtRandom : Aim::kWhileWriting;
      run.sent = &signals[pickSignal(random)];
      run.at = pickMoment(random);
    }
    const auto start = std::chrono::steady_clock::now();
    for (Run& run : runs) {
      run.pid = SpawnProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, dir.Path(), -1,
                             OwnGroupWithoutCores);
      ASSERT_GT(run.pid, 0);
    }
    const auto deadline = start + std::chrono::seconds(60);
    for (bool waiting = true; waiting && std::chrono::steady_clock::now() < deadline;) {
      waiting = false;
      const long now = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
      // The file between two whole reports: one is being written, by the run that holds the
      // lock.
      struct stat status;
      const bool midWrite =
          stat(path.c_str(), &status) == 0 &&
          static_cast<std::size_t>(status.st_size) != kEarlierReport.size() &&
          (static_cast<std::size_t>(status.st_size) - kKeptOfEarlier.size()) % lines.size() != 0;
      for (Run& run : runs) {
        if (run.aim == Aim::kNone || run.sentYet) continue;
        const bool due =
            run.aim == Aim::kAtRandom ? now >= run.at : midWrite && HoldsTheLock(run.pid);
        if (due || Ended(run.pid)) {
          kill(run.sent->toTheGroup ? -run.pid : run.pid, run.sent->number);
          run.sentYet = true;
        } else {
          waiting = true;
        }
      }
    }
    int inOrder = 0;
    for (std::size_t i = 0; i < kRuns; ++i) {
      const Run& run = runs[i];
      const int status = WaitForProgram(run.pid, 120);
      inOrder += status == 0;
      if (run.aim == Aim::kNone) {
        EXPECT_EQ(status, 0) << "run " << i;
      } else {
        EXPECT_TRUE(EndedByTheSignalOrInOrder(status, run.sent->number))
            << "run " << i << ", sent " << run.sent->name << ": exit status " << status;
      }
    }
    if (round == 0) {
      roundMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
    }

    const std::string after = ReadUnderTheLock(path);
    ASSERT_EQ(after.compare(0, kKeptOfEarlier.size(), kKeptOfEarlier), 0);
    std::size_t whole = 0;
    for (std::size_t at = kKeptOfEarlier.size(); at < after.size(); at += lines.size()) {
      ASSERT_EQ(after.compare(at, lines.size(), lines), 0)
          << "bytes from " << at << " of " << after.size() << " are no whole report";
      ++whole;
    }
    EXPECT_GE(whole, static_cast<std::size_t>(inOrder)) << "reports lost";
    EXPECT_LE(whole, kRuns);
  }
}
