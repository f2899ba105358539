// The file services on real files: opening picture files by DOS name, reading records past
// the end and across read windows, the fault seam, and the report file's mark, write and
// restore.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "errtrap/run_time_error.h"
#include "platform/faults.h"
#include "testing/descriptors.h"
#include "testing/error_number.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using fixture::OpenDescriptorCount;
using fixture::Raises;

// The record as a string of its 16 bytes.
std::string Bytes(const RecordBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// N bytes that differ from record to record and within each record.
std::string Pattern(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 16) & 0xFF);
  return bytes;
}

// Record NUMBER of CONTENT as the file services must deliver it: completed with zero bytes.
std::string RecordOf(const std::string& content, std::size_t number) {
  std::size_t at = (number - 1) * kRecordBytes;
  std::string record = at < content.size() ? content.substr(at, kRecordBytes) : "";
  record.resize(kRecordBytes, '\0');
  return record;
}

// The descriptor this process holds on PATH, or -1.
int DescriptorOf(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return -1;
  std::string target = real;
  std::free(real);
  for (int fd = 0; fd < 1024; ++fd) {
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    char buffer[PATH_MAX];
    ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
    if (n > 0 && std::string(buffer, static_cast<std::size_t>(n)) == target) return fd;
  }
  return -1;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllFiles();
    ClearFaults();
  }
  void TearDown() override {
    CloseAllFiles();
    ClearFaults();
  }

  // Opens NAME, reads record NUMBER and closes it again.
  void ReadOnce(const std::string& name, std::int32_t number, std::string& record, bool& whole) {
    PictureFile file;
    OpenPictureFile(name, file);
    RecordBytes bytes;
    ReadPictureRecord(file, number, bytes, whole);
    record = Bytes(bytes);
    ClosePictureFile(file);
  }

  fixture::TempDir dir_;
  fixture::ScopedChdir inside_{dir_.Path()};
};

// ---- Opening ----------------------------------------------------------------------------

TEST_F(FilesTest, AMissingFileIsCreatedEmptyAndReadsAsZeroHeader) {
  std::string record;
  bool whole = true;
  ReadOnce("NEW.pic", 1, record, whole);
  EXPECT_EQ(record, std::string(16, '\0'));
  EXPECT_FALSE(whole);
  ASSERT_TRUE(dir_.Exists("NEW.pic"));
  EXPECT_EQ(dir_.Read("NEW.pic"), "");
}

TEST_F(FilesTest, CreatesTheMissingFileAsSpelledInTheDirectoryFound) {
  ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0777), 0);
  std::string record;
  bool whole = true;
  ReadOnce("SUB\\New.PIC", 1, record, whole);
  EXPECT_TRUE(dir_.Exists("sub/New.PIC"));
  EXPECT_FALSE(dir_.Exists("SUB"));
}

TEST_F(FilesTest, FindsAnExistingFileIgnoringCase) {
  ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0777), 0);
  struct Case {
    std::vector<std::string> files;  // each file holds its own name, zero-padded
    std::string name;                // opened
    std::string found;               // the file whose bytes are read
  };
  const Case cases[] = {
      {{"old.pic"}, "OLD.pic", "old.pic"},
      {{"New.PIC"}, "NEW.pic", "New.PIC"},
      {{"Twin.pic", "tWIN.pic", "twin.pic"}, "TWIN.pic", "Twin.pic"},
      {{"same.pic", "SAME.pic"}, "same.pic", "same.pic"},
      {{"sub/x.pic"}, "SUB\\X.pic", "sub/x.pic"},
      {{"sub/y.pic"}, "sub/Y.pic", "sub/y.pic"},
  };
  for (const Case& c : cases) {
    for (const std::string& f : c.files) dir_.Write(f, f);
    std::string record;
    bool whole = true;
    ReadOnce(c.name, 1, record, whole);
    std::string expected = c.found;
    expected.resize(16, '\0');
    EXPECT_EQ(record, expected) << "name " << c.name;
    for (const std::string& f : c.files) EXPECT_EQ(dir_.Read(f), f) << "name " << c.name;
  }
  // Nothing was created under the spellings asked for.
  EXPECT_FALSE(dir_.Exists("OLD.pic"));
  EXPECT_FALSE(dir_.Exists("NEW.pic"));
  EXPECT_FALSE(dir_.Exists("TWIN.pic"));
  EXPECT_FALSE(dir_.Exists("sub/Y.pic"));
}

TEST_F(FilesTest, RefusedOpensRaiseTheirNumbersAndKeepNoDescriptor) {
  ASSERT_EQ(mkdir(dir_.File("D.pic").c_str(), 0777), 0);
  ASSERT_EQ(mkfifo(dir_.File("F.pic").c_str(), 0666), 0);
  ASSERT_EQ(symlink("/dev/zero", dir_.File("Z.pic").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", dir_.File("N.pic").c_str()), 0);
  dir_.Write("plain", "");
  dir_.Write("A+B.pic", "");  // exists, but its name is refused all the same
  struct Case {
    std::string name;
    std::int16_t number;
  };
  const Case cases[] = {
      {"NODIR\\X.pic", errtrap::kPathNotFound},
      {"plain\\X.pic", errtrap::kPathNotFound},
      {"D.pic", errtrap::kPathFileAccessError},
      {"d.PIC", errtrap::kPathFileAccessError},
      {"F.pic", errtrap::kPathFileAccessError},  // a FIFO: refused without waiting for a writer
      {"Z.pic", errtrap::kPathFileAccessError},
      {"N.pic", errtrap::kPathFileAccessError},
      {"A+B.pic", errtrap::kBadFileName},
      {".pic", errtrap::kBadFileName},
      {"A.B.pic", errtrap::kBadFileName},
      {std::string(300, 'L') + ".pic", errtrap::kBadFileName},  // too long for the system
  };
  // Should an open block on the FIFO, the alarm ends the test run instead of hanging it.
  alarm(20);
  const int before = OpenDescriptorCount();
  for (const Case& c : cases) {
    PictureFile file;
    EXPECT_TRUE(Raises(c.number, [&] { OpenPictureFile(c.name, file); })) << "name " << c.name;
    EXPECT_EQ(file.slot, -1) << "name " << c.name;
    EXPECT_EQ(OpenDescriptorCount(), before) << "name " << c.name;
  }
  alarm(0);
  EXPECT_FALSE(dir_.Exists("NODIR"));
}

TEST_F(FilesTest, AFileThatCanBeNeitherCreatedNorFoundIsNotFound) {
  if (geteuid() == 0) GTEST_SKIP() << "root may create files in a read-only directory";
  ASSERT_EQ(mkdir(dir_.File("locked").c_str(), 0555), 0);
  PictureFile file;
  EXPECT_TRUE(Raises(errtrap::kFileNotFound, [&] { OpenPictureFile("LOCKED\\X.pic", file); }));
  EXPECT_FALSE(dir_.Exists("locked/X.pic"));
}

TEST_F(FilesTest, AFileThatMayNotBeWrittenIsOpenedForReading) {
  if (geteuid() == 0) GTEST_SKIP() << "root is not held to file permissions";
  dir_.Write("ro.pic", "read-only header");
  ASSERT_EQ(chmod(dir_.File("ro.pic").c_str(), 0444), 0);
  for (const std::string name : {"ro.pic", "RO.PIC"}) {
    std::string record;
    bool whole = false;
    ReadOnce(name, 1, record, whole);
    EXPECT_EQ(record, "read-only header") << "name " << name;
    EXPECT_TRUE(whole);
  }
}

TEST_F(FilesTest, AFifoThatMayOnlyBeReadIsRefusedWithoutWaiting) {
  if (geteuid() == 0) GTEST_SKIP() << "root is not held to file permissions";
  // Writing is refused, so the open falls back to reading only, which on a FIFO waits for a
  // writer unless it is told not to.
  ASSERT_EQ(mkfifo(dir_.File("F.pic").c_str(), 0444), 0);
  alarm(20);
  PictureFile file;
  EXPECT_TRUE(Raises(errtrap::kPathFileAccessError, [&] { OpenPictureFile("F.pic", file); }));
  alarm(0);
}

TEST_F(FilesTest, AnOpenFileIsCloseOnExecAndBlocking) {
  dir_.Write("X.pic", "0123456789abcdef");
  PictureFile file;
  OpenPictureFile("X.pic", file);
  int fd = DescriptorOf(dir_.File("X.pic"));
  if (fd < 0) GTEST_SKIP() << "the descriptors of this process cannot be listed";
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDWR);
  ClosePictureFile(file);
  EXPECT_EQ(file.slot, -1);
  EXPECT_EQ(DescriptorOf(dir_.File("X.pic")), -1);
}

TEST_F(FilesTest, OpeningIntoAHandleStillOpenClosesItsFileFirst) {
  dir_.Write("A.pic", "A");
  dir_.Write("B.pic", "B");
  const int before = OpenDescriptorCount();
  PictureFile file;
  OpenPictureFile("A.pic", file);
  OpenPictureFile("B.pic", file);
  if (before >= 0) {
    EXPECT_EQ(OpenDescriptorCount(), before + 1);
  }
  RecordBytes bytes;
  bool whole = true;
  ReadPictureRecord(file, 1, bytes, whole);
  EXPECT_EQ(Bytes(bytes), std::string("B") + std::string(15, '\0'));
  EXPECT_FALSE(whole);
}

TEST_F(FilesTest, CloseAllFilesClosesEveryPictureFile) {
  const int before = OpenDescriptorCount();
  std::vector<PictureFile> files;
  // Open until the slots run out: that is the table's limit, refused as too many open files.
  for (int i = 0;; ++i) {
    ASSERT_LT(i, 64) << "no limit on open picture files";
    PictureFile file;
    std::string name = "F";
    name += std::to_string(i) + ".pic";
    try {
      OpenPictureFile(name, file);
    } catch (const errtrap::RunTimeError& e) {
      EXPECT_EQ(e.number, errtrap::kPathFileAccessError);
      break;
    }
    files.push_back(file);
  }
  EXPECT_GE(files.size(), 2u);
  CloseAllFiles();
  EXPECT_EQ(OpenDescriptorCount(), before);
  for (PictureFile& file : files) {
    RecordBytes bytes;
    bool whole = false;
    EXPECT_TRUE(
        Raises(errtrap::kIllegalFunctionCall, [&] { ReadPictureRecord(file, 1, bytes, whole); }));
  }
  PictureFile again;
  EXPECT_NO_THROW(OpenPictureFile("again.pic", again));
}

// ---- Reading ----------------------------------------------------------------------------

TEST_F(FilesTest, ReadsRecordsAndZeroFillsWhatTheFileLacks) {
  const std::string content = Pattern(40);  // two records and half of a third
  dir_.Write("R.pic", content);
  struct Case {
    std::int32_t number;
    std::string bytes;
    bool whole;
  };
  const Case cases[] = {
      {1, content.substr(0, 16), true},
      {2, content.substr(16, 16), true},
      {3, content.substr(32, 8) + std::string(8, '\0'), false},
      {4, std::string(16, '\0'), false},
      {1000000, std::string(16, '\0'), false},
      {INT32_MAX, std::string(16, '\0'), false},
      {2, content.substr(16, 16), true},  // back again after the end was seen
  };
  PictureFile file;
  OpenPictureFile("R.pic", file);
  for (const Case& c : cases) {
    RecordBytes bytes;
    bytes.fill(0xEE);
    bool whole = !c.whole;
    ReadPictureRecord(file, c.number, bytes, whole);
    EXPECT_EQ(Bytes(bytes), c.bytes) << "record " << c.number;
    EXPECT_EQ(whole, c.whole) << "record " << c.number;
  }
}

TEST_F(FilesTest, ReadsAcrossReadWindows) {
  // 64 KiB is 4096 records: the cases sit around the window edges and around the file's end.
  struct Case {
    std::size_t size;
    std::vector<std::int32_t> numbers;  // read in this order
  };
  const Case cases[] = {
      {65536, {1, 4096, 4097, 4098, 2, 4096}},
      {65536 + 8, {4097, 4096, 4097, 4098, 1}},
      {65536 * 2 + 16, {8193, 1, 4097, 8192, 8193, 8194, 4096}},
      {65536 - 8, {4096, 4095, 4097, 1}},
  };
  for (const Case& c : cases) {
    const std::string content = Pattern(c.size);
    dir_.Write("BIG.pic", content);
    PictureFile file;
    OpenPictureFile("BIG.pic", file);
    for (std::int32_t n : c.numbers) {
      RecordBytes bytes;
      bool whole = false;
      ReadPictureRecord(file, n, bytes, whole);
      EXPECT_EQ(Bytes(bytes), RecordOf(content, static_cast<std::size_t>(n)))
          << "size " << c.size << ", record " << n;
      EXPECT_EQ(whole, static_cast<std::size_t>(n) * 16 <= c.size)
          << "size " << c.size << ", record " << n;
    }
    ClosePictureFile(file);
  }
}

TEST_F(FilesTest, BufferedRecordsAreWhatTheReadsWouldGive) {
  const std::string content = Pattern(65536 + 40);  // a window, two records and half a third
  dir_.Write("BIG.pic", content);
  PictureFile file;
  EXPECT_TRUE(BufferedPictureRecords(file, 1).empty());  // no file open
  OpenPictureFile("BIG.pic", file);
  EXPECT_TRUE(BufferedPictureRecords(file, 1).empty());  // nothing read yet
  RecordBytes bytes;
  bool whole = false;
  auto text = [](std::span<const unsigned char> records) {
    return std::string(records.begin(), records.end());
  };
  ReadPictureRecord(file, 1, bytes, whole);
  EXPECT_EQ(text(BufferedPictureRecords(file, 2)), content.substr(16, 4095 * 16));
  EXPECT_TRUE(BufferedPictureRecords(file, 4097).empty());  // in the next window
  ReadPictureRecord(file, 4097, bytes, whole);
  // The half record at the end is no whole one, and nothing lies past it.
  EXPECT_EQ(text(BufferedPictureRecords(file, 4097)), content.substr(65536, 32));
  EXPECT_EQ(text(BufferedPictureRecords(file, 4098)), content.substr(65536 + 16, 16));
  EXPECT_TRUE(BufferedPictureRecords(file, 4099).empty());
  EXPECT_TRUE(BufferedPictureRecords(file, 1).empty());  // the first window is gone
  // An armed fault sends every read through the seam.
  InjectFault({.operation = FaultOperation::kRead, .record = 9999, .errorNumber = 57});
  EXPECT_TRUE(BufferedPictureRecords(file, 4097).empty());
  ClearFaults();
  ClosePictureFile(file);
  EXPECT_TRUE(BufferedPictureRecords(file, 4097).empty());
}

// The read system calls this process has made so far, or -1 where that cannot be seen.
long ReadSystemCalls() {
  int fd = open("/proc/self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buffer[1024];
  ssize_t n = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (n <= 0) return -1;
  buffer[n] = '\0';
  const char* field = std::strstr(buffer, "syscr: ");
  return field == nullptr ? -1 : std::strtol(field + 7, nullptr, 10);
}

TEST_F(FilesTest, ReadsAFileWithAFewSystemCallsNotOnePerRecord) {
  const std::string content = Pattern(65536 * 2 + 16);  // two full windows and one record
  dir_.Write("BIG.pic", content);
  PictureFile file;
  OpenPictureFile("BIG.pic", file);
  const long first = ReadSystemCalls();
  const long measuring = ReadSystemCalls() - first;  // what a look at the count costs
  if (first < 0) GTEST_SKIP() << "this system does not count read system calls";
  const long before = ReadSystemCalls();
  // Every record, then as many again past the end.
  for (std::int32_t n = 1; n <= 2 * 8193; ++n) {
    RecordBytes bytes;
    bool whole = false;
    ReadPictureRecord(file, n, bytes, whole);
    ASSERT_EQ(Bytes(bytes), RecordOf(content, static_cast<std::size_t>(n))) << "record " << n;
  }
  // One read per window: the third is short and shows the end.
  EXPECT_EQ(ReadSystemCalls() - before - measuring, 3);
}

TEST_F(FilesTest, ReadingWithoutAnOpenFileOrBeforeTheFirstRecordIsRefused) {
  dir_.Write("X.pic", Pattern(32));
  PictureFile file;
  RecordBytes bytes;
  bool whole = false;
  EXPECT_TRUE(
      Raises(errtrap::kIllegalFunctionCall, [&] { ReadPictureRecord(file, 1, bytes, whole); }));
  OpenPictureFile("X.pic", file);
  for (std::int32_t n : {0, -1, INT32_MIN}) {
    EXPECT_TRUE(
        Raises(errtrap::kIllegalFunctionCall, [&] { ReadPictureRecord(file, n, bytes, whole); }))
        << "record " << n;
  }
  ClosePictureFile(file);
  EXPECT_NO_THROW(ClosePictureFile(file));  // a second close has nothing left to do
}

// ---- The fault seam -----------------------------------------------------------------------

TEST_F(FilesTest, InjectedFaultsFailTheChosenOperationsAndThenLetThemWork) {
  const std::string content = Pattern(48);
  dir_.Write("X.pic", content);
  struct Step {
    std::int32_t number;
    std::int16_t raises;  // 0: delivers the record
  };
  struct Case {
    Fault fault;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      // Record 2 fails twice; record 1 in between is not affected.
      {{FaultOperation::kRead, 2, 0, errtrap::kDiskNotReady, 2},
       {{2, errtrap::kDiskNotReady}, {1, 0}, {2, errtrap::kDiskNotReady}, {2, 0}, {3, 0}}},
      // An errno goes through the table as a read's.
      {{FaultOperation::kRead, 3, EIO, 0, 1}, {{1, 0}, {3, errtrap::kDeviceIOError}, {3, 0}}},
      {{FaultOperation::kRead, 1, ENOSPC, 0, 1}, {{1, errtrap::kPathFileAccessError}, {1, 0}}},
      // Record 0 stands for every record.
      {{FaultOperation::kRead, 0, 0, errtrap::kDiskMediaError, 2},
       {{3, errtrap::kDiskMediaError}, {1, errtrap::kDiskMediaError}, {1, 0}, {3, 0}}},
      // Faults of other operations leave reads alone.
      {{FaultOperation::kWrite, 0, 0, errtrap::kDiskFull, 1}, {{1, 0}}},
  };
  for (const Case& c : cases) {
    ClearFaults();
    PictureFile file;
    OpenPictureFile("X.pic", file);
    InjectFault(c.fault);
    for (const Step& s : c.steps) {
      RecordBytes bytes;
      bool whole = false;
      if (s.raises != 0) {
        EXPECT_TRUE(Raises(s.raises, [&] { ReadPictureRecord(file, s.number, bytes, whole); }))
            << "record " << s.number;
        continue;
      }
      ReadPictureRecord(file, s.number, bytes, whole);
      EXPECT_EQ(Bytes(bytes), RecordOf(content, static_cast<std::size_t>(s.number)))
          << "record " << s.number;
      EXPECT_TRUE(whole);
    }
    ClosePictureFile(file);
  }
}

TEST_F(FilesTest, InjectedOpenAndCloseFaultsLeaveNothingHalfDone) {
  dir_.Write("X.pic", Pattern(16));
  InjectFault({FaultOperation::kOpen, 0, 0, errtrap::kDiskNotReady, 1});
  InjectFault({FaultOperation::kClose, 0, EIO, 0, 1});
  PictureFile file;
  EXPECT_TRUE(Raises(errtrap::kDiskNotReady, [&] { OpenPictureFile("NEW.pic", file); }));
  EXPECT_EQ(file.slot, -1);
  EXPECT_FALSE(dir_.Exists("NEW.pic"));  // the failed open created nothing
  OpenPictureFile("X.pic", file);
  // The close fails as a write would (it hands data to the disk) and keeps the file open.
  EXPECT_TRUE(Raises(errtrap::kDeviceFault, [&] { ClosePictureFile(file); }));
  RecordBytes bytes;
  bool whole = false;
  ReadPictureRecord(file, 1, bytes, whole);
  EXPECT_EQ(Bytes(bytes), Pattern(16));
  ClosePictureFile(file);
  EXPECT_EQ(file.slot, -1);
}

// ---- Existence --------------------------------------------------------------------------

TEST_F(FilesTest, PictureFileExistsCreatesNothing) {
  dir_.Write("old.pic", "");
  struct Case {
    std::string name;
    bool exists;
  };
  const Case cases[] = {{"old.pic", true}, {"OLD.PIC", true}, {"NEW.pic", false}};
  for (const Case& c : cases) {
    bool exists = !c.exists;
    PictureFileExists(c.name, exists);
    EXPECT_EQ(exists, c.exists) << "name " << c.name;
  }
  EXPECT_FALSE(dir_.Exists("NEW.pic"));
}

// ---- The report file --------------------------------------------------------------------

class ReportTest : public FilesTest {
 protected:
  // Opens NAME as the report, appends LINES one by one and closes it.
  void Report(const std::string& name, const std::vector<std::string>& lines) {
    OpenReportFile(name);
    for (const std::string& line : lines) AppendReport(line);
    CloseReportFile();
  }
};

const std::string kTail128 = std::string(127, 't');

TEST_F(ReportTest, NewLinesBeginAtTheEndOrAtTheMark) {
  struct Case {
    const char* what;
    bool missing;
    std::string before;
    std::vector<std::string> lines;
    std::string after;
  };
  const Case cases[] = {
      {"a missing file", true, "", {"A\r\n", "B\r\n"}, "A\r\nB\r\n"},
      {"an empty file", false, "", {"A\r\n"}, "A\r\n"},
      {"no mark", false, "old\r\n", {"A\r\n", "B\r\n"}, "old\r\nA\r\nB\r\n"},
      {"a final mark", false, "old\r\n\x1a", {"A\r\n"}, "old\r\nA\r\n"},
      {"a mark and more",
       false,
       "old\x1a"
       "rest",
       {"A\r\n"},
       "oldA\r\n"},
      {"two marks",
       false,
       "o\x1a"
       "d\x1a",
       {"A\r\n"},
       "oA\r\n"},
      {"lines shorter than what followed the mark",
       false,
       "old\x1a" + std::string(50, 'j'),
       {"Z"},
       "oldZ"},
      {"no lines at all", false, "old\x1a", {}, "old"},
      // A 0x1A that a line end follows belongs to a line (a drawing's text), not the end.
      {"a 0x1A inside an earlier line",
       false,
       "A\x1a"
       "B\r\nFound\r\n",
       {"X\r\n"},
       "A\x1a"
       "B\r\nFound\r\nX\r\n"},
      {"a mark after the last line end",
       false,
       "A\x1a"
       "B\r\nC\x1a",
       {"X"},
       "A\x1a"
       "B\r\nCX"},
      {"a mark first of the last 128 bytes", false, "h\x1a" + kTail128, {"A"}, "hA"},
      {"a mark just before the last 128 bytes",
       false,
       "h\x1a" + kTail128 + "u",
       {"A"},
       "h\x1a" + kTail128 + "uA"},
      {"a mark far before the end",
       false,
       "\x1a" + std::string(300, 'x'),
       {"A"},
       "\x1a" + std::string(300, 'x') + "A"},
      {"NUL bytes",
       false,
       std::string("a\0b", 3),
       {std::string("\0\xff", 2)},
       std::string("a\0b\0\xff", 5)},
  };
  for (const Case& c : cases) {
    if (!c.missing) dir_.Write("ERROR.DOC", c.before);
    Report("ERROR.DOC", c.lines);
    EXPECT_EQ(dir_.Read("ERROR.DOC"), c.after) << c.what;
    ASSERT_EQ(unlink(dir_.File("ERROR.DOC").c_str()), 0);
  }
}

TEST_F(ReportTest, FindsTheReportIgnoringCase) {
  dir_.Write("error.doc", "old\r\n\x1a");
  Report("ERROR.DOC", {"A\r\n"});
  EXPECT_EQ(dir_.Read("error.doc"), "old\r\nA\r\n");
  EXPECT_FALSE(dir_.Exists("ERROR.DOC"));
}

TEST_F(ReportTest, AFailedWriteOrClosePutsTheFileBack) {
  struct Case {
    Fault fault;
    std::int16_t number;
  };
  const Case faults[] = {
      {{FaultOperation::kWrite, 0, ENOSPC, 0, 1}, errtrap::kDiskFull},
      {{FaultOperation::kWrite, 0, EDQUOT, 0, 1}, errtrap::kDiskFull},
      {{FaultOperation::kWrite, 0, EIO, 0, 1}, errtrap::kDeviceFault},
      {{FaultOperation::kWrite, 0, EROFS, 0, 1}, errtrap::kPermissionDenied},
      {{FaultOperation::kClose, 0, ENOSPC, 0, 1}, errtrap::kDiskFull},
      {{FaultOperation::kClose, 0, 0, errtrap::kDiskNotReady, 1}, errtrap::kDiskNotReady},
  };
  struct File {
    std::string before;
    std::string afterB;  // after a later report of "B" that works
  };
  const File files[] = {
      {"", "B"},
      {"old\r\n", "old\r\nB"},
      {"old\r\n\x1a", "old\r\nB"},
      {"old\x1a" + std::string(60, 'j'), "oldB"},
  };
  for (const Case& c : faults) {
    for (const File& f : files) {
      ClearFaults();
      dir_.Write("ERROR.DOC", f.before);
      OpenReportFile("ERROR.DOC");
      AppendReport("A\r\n");
      InjectFault(c.fault);
      EXPECT_TRUE(Raises(c.number, [&] { CloseReportFile(); })) << "before " << f.before;
      EXPECT_EQ(dir_.Read("ERROR.DOC"), f.before);
      // The failed report is closed: the next one starts afresh.
      ClearFaults();
      Report("ERROR.DOC", {"B"});
      EXPECT_EQ(dir_.Read("ERROR.DOC"), f.afterB);
    }
  }
}

// A report whose lock cannot be had (a file system without locks: ENOLCK, or another
// refusal) is written all the same, without waiting.
TEST_F(ReportTest, AReportThatCannotBeLockedIsWrittenAllTheSame) {
  for (int err : {ENOLCK, EOPNOTSUPP, EDEADLK}) {
    ClearFaults();
    dir_.Write("ERROR.DOC", "old\r\n\x1a");
    InjectFault({FaultOperation::kLock, 0, err, 0, 1});
    Report("ERROR.DOC", {"A\r\n"});
    EXPECT_EQ(dir_.Read("ERROR.DOC"), "old\r\nA\r\n") << "errno " << err;
  }
  ClearFaults();
}

// The file size limit makes a real write stop part way, after some of the lines are on disk.
TEST_F(ReportTest, AWriteThatStopsPartWayPutsTheFileBack) {
  const std::string before = "old report\r\n\x1a" + std::string(20, 'j');
  dir_.Write("ERROR.DOC", before);
  OpenReportFile("ERROR.DOC");
  AppendReport(std::string(200, 'L'));

  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit small = saved;
  small.rlim_cur = before.size() + 50;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool raised61 = Raises(errtrap::kDiskFull, [] { CloseReportFile(); });
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_EQ(sigaction(SIGXFSZ, &previous, nullptr), 0);

  EXPECT_TRUE(raised61);
  EXPECT_EQ(dir_.Read("ERROR.DOC"), before);
}

TEST_F(ReportTest, AReportOnAFullDeviceFailsAtTheClose) {
  struct stat device;
  if (stat("/dev/full", &device) != 0) GTEST_SKIP() << "no /dev/full here";
  ASSERT_EQ(symlink("/dev/full", dir_.File("ERROR.DOC").c_str()), 0);
  ASSERT_NO_THROW(OpenReportFile("ERROR.DOC"));
  AppendReport("A\r\n");
  EXPECT_TRUE(Raises(errtrap::kDiskFull, [] { CloseReportFile(); }));

  char target[64] = {};
  ASSERT_GT(readlink(dir_.File("ERROR.DOC").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "/dev/full");
  struct stat after;
  ASSERT_EQ(stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, device.st_rdev);
}

TEST_F(ReportTest, AReportOnACharacterDeviceIsWrittenAsAStream) {
  ASSERT_EQ(symlink("/dev/null", dir_.File("ERROR.DOC").c_str()), 0);
  EXPECT_NO_THROW(Report("ERROR.DOC", {"A\r\n", "B\r\n"}));
}

TEST_F(ReportTest, RefusedReportsRaiseTheirNumbers) {
  ASSERT_EQ(mkdir(dir_.File("ERROR.DOC").c_str(), 0777), 0);
  struct Case {
    std::string name;
    std::int16_t number;
  };
  const Case cases[] = {
      {"ERROR.DOC", errtrap::kPathFileAccessError},
      {"NODIR\\ERROR.DOC", errtrap::kPathNotFound},
      {"ERROR.DOC.TXT", errtrap::kBadFileName},
  };
  const int before = OpenDescriptorCount();
  for (const Case& c : cases) {
    EXPECT_TRUE(Raises(c.number, [&] { OpenReportFile(c.name); })) << "name " << c.name;
    EXPECT_EQ(OpenDescriptorCount(), before) << "name " << c.name;
  }
  EXPECT_TRUE(Raises(errtrap::kIllegalFunctionCall, [] { AppendReport("A"); }));
}

TEST_F(ReportTest, AReportThatMayNotBeWrittenIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root is not held to file permissions";
  dir_.Write("ERROR.DOC", "old");
  ASSERT_EQ(chmod(dir_.File("ERROR.DOC").c_str(), 0444), 0);
  EXPECT_TRUE(Raises(errtrap::kPathFileAccessError, [] { OpenReportFile("ERROR.DOC"); }));
}

TEST_F(ReportTest, OnlyOneReportIsOpenAtATime) {
  OpenReportFile("ONE.DOC");
  EXPECT_TRUE(Raises(errtrap::kIllegalFunctionCall, [] { OpenReportFile("TWO.DOC"); }));
  AppendReport("A");
  CloseReportFile();
  EXPECT_EQ(dir_.Read("ONE.DOC"), "A");
  EXPECT_FALSE(dir_.Exists("TWO.DOC"));
}

TEST_F(ReportTest, CloseAllFilesDiscardsAnOpenReport) {
  const std::string before = "old\r\n\x1a";
  dir_.Write("ERROR.DOC", before);
  const int descriptors = OpenDescriptorCount();
  OpenReportFile("ERROR.DOC");
  AppendReport("A\r\n");
  CloseAllFiles();
  EXPECT_EQ(dir_.Read("ERROR.DOC"), before);
  EXPECT_EQ(OpenDescriptorCount(), descriptors);
  EXPECT_NO_THROW(CloseReportFile());  // nothing is open any more
  EXPECT_EQ(dir_.Read("ERROR.DOC"), before);
  Report("ERROR.DOC", {"B"});
  EXPECT_EQ(dir_.Read("ERROR.DOC"), "old\r\nB");
}

}  // namespace
}  // namespace platform
