// A file replaced whole through a temporary file in its directory and a rename.
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "errtrap/run_time_error.h"
#include "platform/errno_map.h"
#include "platform/faults.h"
#include "platform/posix_io.h"

namespace platform {
namespace {

using posix::RaiseErrno;

constexpr int kCreateAttempts = 64;
// The file's name goes into the temporary name; a name near the system's limit is cut, so
// that the temporary name is never too long where the file's name is not.
constexpr std::size_t kNameInTemporary = 200;

// A name that no file of the directory has yet, in the same directory as the file: hidden
// (a leading dot), and without the file's extension at its end, so that a search for picture
// files passes it by.
std::string TemporaryName(const std::string& directory, const std::string& name,
                          std::mt19937_64& random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string temporary = directory + "." + name.substr(0, kNameInTemporary) + ".";
  std::uint64_t bits = random();
  for (int i = 0; i < 12; ++i, bits >>= 4) temporary += kDigits[bits & 15];
  return temporary;
}

// The signals whose default action ends the program and that a handler may catch.
sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE, SIGXCPU,
                SIGXFSZ, SIGVTALRM, SIGPROF}) {
    sigaddset(&set, s);
  }
  return set;
}

int SyncRetrying(int fd) {
  for (;;) {
    if (fsync(fd) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) : path_(path) {
  CheckFault(FaultOperation::kOpen, 0);
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) errtrap::RaiseError(errtrap::kBadFileName);
  directory_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);

  // The file replaced, if there is one, must be a regular file that may be written; its
  // permission bits go to the new file.
  struct stat existing;
  mode_t mode = 0;
  bool replacing = false;
  if (lstat(path.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) errtrap::RaiseError(errtrap::kPathFileAccessError);
    if (access(path.c_str(), W_OK) != 0) RaiseErrno(errno, FileActivity::kOpen);
    mode = existing.st_mode & 0777;
    replacing = true;
  } else if (errno != ENOENT) {
    RaiseErrno(errno, FileActivity::kOpen);
  }

  const sigset_t ending = EndingSignals();
  holding_ = pthread_sigmask(SIG_BLOCK, &ending, &previousMask_) == 0;
  std::random_device seed;
  std::mt19937_64 random((std::uint64_t{seed()} << 32) ^ seed());
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temporary_ = TemporaryName(directory_, name, random);
    // O_EXCL: a name taken meanwhile (a file, a symbolic link) is never opened.
    fd_ = posix::OpenRetrying(temporary_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0 && (errno != EEXIST || attempt + 1 == kCreateAttempts)) {
      const int err = errno;
      temporary_.clear();
      LetSignalsIn();
      RaiseErrno(err, FileActivity::kCreate);
    }
  }
  if (replacing && fchmod(fd_, mode) != 0) {
    const int err = errno;
    Discard();
    RaiseErrno(err, FileActivity::kCreate);
  }
}

FileReplacement::~FileReplacement() {
  Discard();
}

void FileReplacement::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  LetSignalsIn();
}

// A signal that came meanwhile is taken now.
void FileReplacement::LetSignalsIn() {
  if (holding_) pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  holding_ = false;
}

void FileReplacement::Write(std::string_view bytes) {
  int err = InjectedErrno(FaultOperation::kWrite);
  if (err == 0) err = posix::WriteAll(fd_, bytes, -1);
  if (err != 0) {
    Discard();
    RaiseErrno(err, FileActivity::kWrite);
  }
}

void FileReplacement::Commit() {
  int err = InjectedErrno(FaultOperation::kClose);
  if (err == 0) err = SyncRetrying(fd_);
  // A close that fails reports a write that did not reach the disk after all.
  if (err == 0 && close(fd_) != 0 && errno != EINTR) err = errno;
  fd_ = -1;
  if (err == 0 && rename(temporary_.c_str(), path_.c_str()) != 0) err = errno;
  if (err != 0) {
    Discard();
    RaiseErrno(err, FileActivity::kClose);
  }
  temporary_.clear();
  LetSignalsIn();
  // The new directory entry on the disk too. The file is whole in its place already; a
  // directory that cannot be synced (a file system without it) changes nothing of that.
  const int dir = posix::OpenRetrying(directory_.empty() ? "." : directory_,
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    SyncRetrying(dir);
    close(dir);
  }
}

}  // namespace platform
