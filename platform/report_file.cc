// The report file over a POSIX descriptor: the one report, held under an exclusive record
// lock from its open to its close, whose new lines are kept in memory until it is closed and
// then written at once.
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "errtrap/run_time_error.h"
#include "platform/dos_names.h"
#include "platform/errno_map.h"
#include "platform/faults.h"
#include "platform/posix_io.h"
#include "platform/signal_hold.h"

namespace platform {
namespace {

using posix::Descriptor;
using posix::RaiseErrno;
using posix::TruncateTo;
using posix::WriteAll;

constexpr off_t kMarkSearchBytes = 128;
constexpr char kEndOfFileMark = 0x1A;

struct ReportState {
  int fd = -1;
  // A second descriptor of a regular report: a close can still fail (a network disk that
  // writes only now), and the file must stay reachable to be put back then.
  int keeper = -1;
  bool regular = false;      // a device or FIFO takes the lines as a stream
  bool processLock = false;  // locked by the process (see posix::LockOwner)
  off_t mark = 0;            // where the new lines begin
  off_t originalLength = 0;  // the file's length at the open
  std::string replaced;      // the bytes from the mark to the end at the open
  std::string lines;         // collected, written at the close
};

ReportState& Report() {
  static ReportState report;
  return report;
}

// Puts a regular report file back as it was at the open. Best effort: it runs only on the way
// to raising the error that made it necessary, and that error is the one to report.
// The length first: that frees whatever the failed write added, making room for the rest.
void PutBack(int fd, const ReportState& report) {
  if (!report.regular) return;
  TruncateTo(fd, report.originalLength);
  WriteAll(fd, report.replaced, report.mark);
}

// Writes the collected lines over the mark, or puts the file back when that fails: when it
// returns, the file is whole or as it was at the open. 0 or the errno of the failure.
// Lines shorter than the mark and what followed it leave old bytes behind them: the file is
// cut at the mark first, so that a run killed between the two calls leaves the earlier content
// less the mark and what followed it (to be replaced anyway), never the lines followed by old
// bytes.
int WriteOrPutBack(const ReportState& report) {
  const off_t end = report.mark + static_cast<off_t>(report.lines.size());
  int err = 0;
  if (report.regular && end < report.originalLength) err = TruncateTo(report.fd, report.mark);
  if (err == 0) err = WriteAll(report.fd, report.lines, report.regular ? report.mark : -1);
  if (err != 0) PutBack(report.fd, report);
  return err;
}

// Whether the lines are written by a child (WriteInAChild) against a kill (SIGKILL, which
// nothing holds off). The kernel copies a write into a file page by page and ends it between
// two pages when the process is killed: lines within one page of the file are written whole
// or not at all, and longer ones are cut only by a kill during their write. That lasts some
// microseconds for lines of a few pages, less than a child costs to start (bench/report_bench),
// and grows with their length: from kLinesForAChild on, a child writes them.
constexpr std::size_t kLinesForAChild = 64 * 1024;

bool WrittenByAChild(const ReportState& report) {
  // A process's lock would go with the program, and the next run would find the report half
  // written by the child.
  return report.regular && !report.processLock && report.lines.size() >= kLinesForAChild;
}

// Writes the lines, or puts the file back, in a child process that a kill of the program or of
// its process group does not reach: the file ends up whole or put back even when the program
// is killed meanwhile. The report's lock goes with the open file, which the child holds until
// it is done, so the next run waits for the child. The child's outcome (0 or the errno of the
// failure), or -1 when there is none: no child could be made, or it was ended before it was
// done.
int WriteInAChild(const ReportState& report) {
  // A SIGCHLD that the program was started to ignore would take the child's outcome away.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction before {};
  sigaction(SIGCHLD, &byDefault, &before);
  const pid_t child = fork();
  if (child == 0) {
    // In a process group of its own, a shell's kill of the job or timeout(1)'s does not reach
    // it. It holds off the signals that the program holds off.
    setpgid(0, 0);
    const int err = WriteOrPutBack(report);
    _exit(err < 256 ? err : EIO);
  }
  int status = 0;
  pid_t waited = -1;
  if (child > 0) {
    do {
      waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
  }
  sigaction(SIGCHLD, &before, nullptr);
  return child > 0 && waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WriteLines(const ReportState& report) {
  CheckFault(FaultOperation::kWrite, 0);
  int err = -1;
  if (WrittenByAChild(report)) err = WriteInAChild(report);
  // Without the child's outcome the program writes itself, over whatever the child may have
  // written: the same bytes at the same places.
  if (err < 0) err = WriteOrPutBack(report);
  if (err != 0) RaiseErrno(err, FileActivity::kWrite);
}

// The lock of a regular report, through the fault seam: 0 or the errno of the failure.
int LockReport(int fd, posix::LockOwner& owner) {
  const int injected = InjectedErrno(FaultOperation::kLock);
  return injected != 0 ? injected : posix::LockWholeFile(fd, owner);
}

}  // namespace

void OpenReportFile(const std::string& name) {
  CheckFault(FaultOperation::kOpen, 0);
  if (Report().fd >= 0) errtrap::RaiseError(errtrap::kIllegalFunctionCall);
  std::string path;
  bool exists = false;
  ResolveDosName(name, path, exists);
  // Opened for reading too, a FIFO would have the program as its own reader: the lines would
  // vanish unread, and a report larger than the pipe would wait for ever. Opened for writing
  // only, without blocking, a FIFO that nobody reads is refused (ENXIO).
  struct stat named;
  const bool fifo = exists && stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
  int fd = posix::OpenRetrying(path, (fifo ? O_WRONLY : O_RDWR | O_CREAT) | posix::kOpenFlags);
  if (fd < 0) RaiseErrno(errno, exists ? FileActivity::kOpen : FileActivity::kCreate);
  Descriptor opened(fd);

  struct stat status;
  posix::StatDescriptor(fd, status);
  // A report goes to a file, or as a stream to a character device or FIFO; never over a
  // directory or a disk device.
  if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode) && !S_ISFIFO(status.st_mode))
    errtrap::RaiseError(errtrap::kPathFileAccessError);
  posix::ClearNonBlocking(fd);

  ReportState report;
  report.regular = S_ISREG(status.st_mode);
  // Taken now, so that the close never wants a descriptor it cannot have: a written report is
  // never undone for want of one.
  Descriptor kept(report.regular ? fcntl(fd, F_DUPFD_CLOEXEC, posix::kFirstFileDescriptor) : -1);
  if (report.regular && kept.Get() < 0) RaiseErrno(errno, FileActivity::kOpen);
  if (report.regular) {
    // Runs that overlap take turns from here to the close: each finds the end that the one
    // before it left, and a put-back restores only what was there when the run got its turn.
    // A file system that keeps no locks (or refuses them otherwise) does not stop the report:
    // the run goes on as it would without other runs.
    posix::LockOwner owner = posix::LockOwner::kOpenFile;
    if (LockReport(fd, owner) == 0) {
      posix::StatDescriptor(fd, status);
      report.processLock = owner == posix::LockOwner::kProcess;
    }
    const off_t length = status.st_size;
    const off_t tailLength = std::min(length, kMarkSearchBytes);
    std::string tail(static_cast<std::size_t>(tailLength), '\0');
    ssize_t got = posix::ReadAt(fd, tail.data(), tail.size(), length - tailLength);
    if (got < 0) RaiseErrno(errno, FileActivity::kRead);
    // A file cut shorter since fstat ends where the read ended.
    tail.resize(static_cast<std::size_t>(got));
    report.originalLength = length - tailLength + got;
    // The mark is where the text ends: a 0x1A that a line end follows is a byte of a line (a
    // drawing's text may hold it), and the lines after it must not be written over.
    const std::size_t lastLineEnd = tail.rfind('\n');
    const std::size_t searchFrom = lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1;
    std::size_t markAt = tail.find(kEndOfFileMark, searchFrom);
    if (markAt == std::string::npos) markAt = tail.size();
    report.mark = length - tailLength + static_cast<off_t>(markAt);
    report.replaced = tail.substr(markAt);
  }
  report.fd = opened.Release();
  report.keeper = kept.Release();
  Report() = std::move(report);
}

void AppendReport(std::string_view text) {
  ReportState& report = Report();
  if (report.fd < 0) errtrap::RaiseError(errtrap::kIllegalFunctionCall);
  report.lines.append(text);
}

void CloseReportFile() {
  if (Report().fd < 0) return;
  // The report is closed from here on, whatever happens to the write.
  const ReportState report = std::move(Report());
  Report() = ReportState{};
  Descriptor opened(report.fd);
  Descriptor kept(report.keeper);
  // From the first change to the file until it is whole or put back, a signal that would end
  // the run waits; it ends the run (or goes to its handler) once the file is one or the other.
  const SignalHold held(EverySignal());

  try {
    WriteLines(report);
    CheckFault(FaultOperation::kClose, 0);
  } catch (const errtrap::RunTimeError&) {
    PutBack(report.fd, report);
    throw;
  }

  if (close(opened.Release()) != 0 && errno != EINTR) {
    int err = errno;
    PutBack(report.keeper, report);
    RaiseErrno(err, FileActivity::kClose);
  }
  // Closing the second descriptor has nothing left to write; the first close took the data.
}

void DiscardReport() {
  // An unclosed report is dropped unwritten: the file keeps its earlier content.
  ReportState& report = Report();
  if (report.fd >= 0) close(report.fd);
  if (report.keeper >= 0) close(report.keeper);
  report = ReportState{};
}

}  // namespace platform
