// The run of a fuzz target: private working directory, console on files, library-wide state
// reset, the body inside errtrap::RunProgram, and a check for descriptors left open.
#include "fuzz/fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "errtrap/program.h"
#include "errtrap/trap.h"
#include "piclib/picture_format.h"
#include "piclib/test_reset.h"
#include "platform/console.h"
#include "platform/faults.h"

namespace fuzz {
namespace {

// Empty until WorkDir first makes the directory, then unchanged for the life of the process: runs
// share one directory and empty it rather than making their own.
std::string gWorkDir;
std::string gStartDir;
int gOpenDescriptors = 0;  // when the run began

// Runs through atexit, which abort skips, so after Fail the directory and the run's files stay on
// disk.
void RemoveWorkDir() {
  if (gWorkDir.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(gWorkDir, ignored);
}

const std::string& WorkDir() {
  if (gWorkDir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/drawcmp-fuzz-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable copy with its own
    // terminating null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) Fail("cannot make the working directory");
    gWorkDir = name.data();
    std::atexit(RemoveWorkDir);
  }
  return gWorkDir;
}

// Every entry of /proc/self/fd but the one that lists them; with LIST, what each one is is
// written to standard error.
int OpenDescriptors(bool list = false) {
  DIR* dir = opendir("/proc/self/fd");
  // If the listing cannot be opened at either end of a run, both counts are 0 and the destructor's
  // comparison passes.
  if (dir == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    ++count;
    if (!list) continue;
    char target[512] = {};
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    // readlink adds no terminating null; the zeroed buffer and the byte held back supply it.
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    std::fprintf(stderr, "==fuzz== open descriptor %s: %s\n", entry->d_name,
                 length > 0 ? target : "?");
  }
  closedir(dir);
  return count - 1;
}

// Deletes whatever the current directory holds, so a run calls it only between entering the
// working directory and leaving it.
void EmptyCurrentDirectory() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace

Run::Run() {
  const std::string& dir = WorkDir();
  // Counted for each run: the fuzzer itself keeps pipes to its symbolizer open between runs.
  gOpenDescriptors = OpenDescriptors();
  if (gStartDir.empty()) gStartDir = std::filesystem::current_path().string();
  if (chdir(dir.c_str()) != 0) Fail("cannot enter the working directory");
  EmptyCurrentDirectory();
  fixture::ResetLibraryState();
}

// The order matters: the console goes back to the standard descriptors before the run's own are
// closed, and both are closed before the count, or they would show up as left open.
Run::~Run() {
  platform::StartConsole(platform::kStandardInput, platform::kStandardOutput);
  if (inFd_ >= 0) close(inFd_);
  if (outFd_ >= 0) close(outFd_);
  platform::ClearFaults();
  EmptyCurrentDirectory();
  if (chdir(gStartDir.c_str()) != 0) Fail("cannot return to the start directory");
  if (OpenDescriptors() != gOpenDescriptors) {
    OpenDescriptors(true);
    Fail("a descriptor opened during the run is still open");
  }
}

// Needs the constructor's change of directory, since the file names are relative. Call it once a
// run: a second call would overwrite the first pair of descriptors, which would then stay open and
// fail the destructor's count.
void Run::StartConsole(std::string_view replies, Output output) {
  WriteFile("console.in", replies);
  inFd_ = open("console.in", O_RDONLY | O_CLOEXEC);
  switch (output) {
    case Output::kDiscarded:
      outFd_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
      break;
    case Output::kFailing:
      // Opening /dev/full succeeds, but each write to it fails as on a full disk.
      outFd_ = open("/dev/full", O_WRONLY | O_CLOEXEC);
      break;
    case Output::kKept:
      outFd_ = open("console.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      break;
  }
  if (inFd_ < 0 || outFd_ < 0) Fail("cannot open the console files");
  platform::StartConsole(inFd_, outFd_);
}

std::string Run::ConsoleOutput() const {
  return ReadFile("console.out");
}

std::size_t Run::ConsoleOutputSize() const {
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size("console.out", ignored);
  // With an error code, file_size returns -1 on failure, so a run that kept no output has size 0.
  return size == static_cast<std::uintmax_t>(-1) ? 0 : static_cast<std::size_t>(size);
}

// A body that the trap ends early still returns here, so a caller that must tell the two apart
// sets a flag as the body's last statement.
void Run::Execute(const std::function<void()>& body) {
  errtrap::RunProgram(body);
}

// Exclusive-or with a constant keeps different cell numbers different: row 2, column 3 is cell 21
// (0x15) and gets 0x5A4F. The values depend only on position, so two tables filled separately
// start equal.
void FillWithOwnValues(piclib::IntegerMatrix& table, piclib::TextColumn& texts) {
  for (std::size_t r = 0; r < table.size(); ++r) {
    for (std::size_t c = 0; c < table[r].size(); ++c) {
      table[r][c] = static_cast<std::int16_t>(0x5A5A ^ (r * 9 + c));
    }
  }
  for (std::size_t r = 0; r < texts.size(); ++r) texts[r] = "s" + std::to_string(r);
}

// Must read the input in the same order as fuzz_load_drawing. With flags 5, two words are dropped
// and the third is the repeat count.
std::string DrawingFileBytes(InputBytes& input) {
  const std::uint8_t flags = input.Byte();
  if ((flags & 1) != 0) {
    input.Word();
    input.Word();
  }
  const auto repeats = static_cast<std::uint16_t>((flags & 4) != 0 ? input.Word() : 0);
  return RepeatLastRecord(input.Rest(), repeats);
}

std::string RepeatLastRecord(std::string_view bytes, std::uint16_t repeats) {
  constexpr std::uint16_t kMostRepeats = 4096;
  constexpr auto kRecordBytes = static_cast<std::size_t>(piclib::kRecordLength);
  std::string file(bytes);
  // Takes the final record length of bytes wherever record borders fall, or the whole file if
  // shorter: half a record with 3 repeats grows to two records, and an empty file stays empty.
  const std::string_view last = bytes.substr(bytes.size() - std::min(bytes.size(), kRecordBytes));
  file.reserve(bytes.size() + last.size() * std::min(repeats, kMostRepeats));
  for (std::uint16_t i = 0; i < std::min(repeats, kMostRepeats); ++i) file += last;
  return file;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) Fail("cannot write a file of the run");
  while (!bytes.empty()) {
    // write may take only part of the bytes, so the loop goes on with the remainder.
    ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put <= 0) Fail("cannot write a file of the run");
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  close(fd);
}

std::string ReadFile(const std::string& name) {
  std::string content;
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return content;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    // A read error ends the loop like the end of the file, and the caller gets what was read so
    // far.
    if (got <= 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return content;
}

void Fail(std::string_view what) {
  std::fprintf(stderr, "==fuzz== %.*s\n", static_cast<int>(what.size()), what.data());
  // The abort is what makes the fuzzer report a crash and save the input.
  std::abort();
}

}  // namespace fuzz

// Crash reports and reproducers are written while a run is inside the working directory, so
// unless told otherwise they go to the directory the fuzzer was started in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return 0;
  }
  // Static because the fuzzer goes on using the argument array after this function returns.
  static std::vector<std::string> storage;
  static std::vector<char*> arguments;
  storage.assign(*argv, *argv + *argc);
  storage.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
  // Pointers are taken only once storage is complete, since a later push_back could move the
  // strings.
  for (std::string& argument : storage) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  *argc = static_cast<int>(storage.size());
  *argv = arguments.data();
  return 0;
}
