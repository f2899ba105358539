// The read-only record file: an open that never creates unless asked to, reads by record
// number across windows and past the end, the numbers of its failures, and the descriptor it
// holds only while it lives.
#include "platform/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "errtrap/run_time_error.h"
#include "platform/faults.h"
#include "testing/descriptors.h"
#include "testing/error_number.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using fixture::Raises;

// Fills the record with 0xEE before the read, so a byte that the read should have set to 0 past
// the end of the file but left alone shows up as a mismatch.
std::string Read(RecordFile& file, std::int32_t number, bool& whole) {
  RecordBytes bytes;
  bytes.fill(0xEE);
  file.Read(number, bytes, whole);
  return std::string(bytes.begin(), bytes.end());
}

// N bytes that differ from record to record and within each record.
std::string Pattern(std::size_t n) {
  std::string bytes(n, '\0');
  // Byte k of record r, counted from 0, is (113r + 7k) mod 256: records 0, 1 and 2 start with 0,
  // 113 and 226. A read from a neighbouring offset therefore gives different bytes.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 16) & 0xFF);
  return bytes;
}

class RecordFileTest : public ::testing::Test {
 protected:
  // A fault can outlive its test: the one for record 9999 below is never reached by a read, and
  // while a fault is armed Buffered returns nothing.
  void TearDown() override { ClearFaults(); }
  fixture::TempDir dir_;
};

TEST_F(RecordFileTest, OpensExistingFilesOnlyUnlessAskedToCreate) {
  EXPECT_TRUE(Raises(errtrap::kFileNotFound, [&] {
    RecordFile file(dir_.File("ABSENT.pic"), OpenDisposition::kOpenExisting);
  }));
  EXPECT_FALSE(dir_.Exists("ABSENT.pic"));
  // Both opens fail with ENOENT; a look at the parent directory is what separates this number from
  // the one for ABSENT.pic.
  EXPECT_TRUE(Raises(errtrap::kPathNotFound, [&] {
    RecordFile file(dir_.File("NODIR/X.pic"), OpenDisposition::kOpenExisting);
  }));
  // O_CREAT makes only the final component, so a missing directory stays an error here too.
  EXPECT_TRUE(Raises(errtrap::kPathNotFound, [&] {
    RecordFile file(dir_.File("NODIR/X.pic"), OpenDisposition::kOpenAlways);
  }));
  EXPECT_FALSE(dir_.Exists("NODIR"));

  RecordFile created(dir_.File("MADE.pic"), OpenDisposition::kOpenAlways);
  EXPECT_TRUE(dir_.Exists("MADE.pic"));
  EXPECT_EQ(created.Size(), 0);
  // Starts as true, so that the false expected below must come from the read.
  bool whole = true;
  EXPECT_EQ(Read(created, 1, whole), std::string(16, '\0'));
  EXPECT_FALSE(whole);

  // A read-only file opens: nothing is ever written.
  dir_.Write("RO.pic", Pattern(16));
  ASSERT_EQ(chmod(dir_.File("RO.pic").c_str(), 0444), 0);
  RecordFile readOnly(dir_.File("RO.pic"), OpenDisposition::kOpenExisting);
  EXPECT_EQ(Read(readOnly, 1, whole), Pattern(16));
  EXPECT_TRUE(whole);
}

TEST_F(RecordFileTest, ReadsRecordsAcrossWindowsAndPastTheEnd) {
  // Three windows and a half, the last record cut short by 7 bytes.
  const std::string content = Pattern(3 * 65536 + 8 * 16 + 9);
  dir_.Write("BIG.pic", content);
  RecordFile file(dir_.File("BIG.pic"), OpenDisposition::kOpenExisting);
  EXPECT_EQ(file.Size(), static_cast<std::int64_t>(content.size()));
  // Three windows hold 12288 records and 8 whole ones follow, so record 12297 is the cut one, with
  // 9 bytes from offset 196736.
  const std::int32_t last = 3 * 4096 + 9;
  // Record 4096 ends at byte 65535 and 4097 starts the next 64 KiB; the steps back to 2, 4097 and
  // 1 ask for bytes that a later read may have replaced in the window.
  for (std::int32_t number : {1, 2, 4096, 4097, 8193, 2, last - 1, 4097, last, last + 1, 1}) {
    SCOPED_TRACE("record " + std::to_string(number));
    bool whole = false;
    // The offset of record 12298, 196752, lies past the content's 196745 bytes; substr would throw
    // there, so it is held to the size and gives an empty string.
    std::string expected =
        content.substr(std::min(content.size(), std::size_t(number - 1) * 16), 16);
    const bool full = expected.size() == 16;
    expected.resize(16, '\0');
    EXPECT_EQ(Read(file, number, whole), expected);
    EXPECT_EQ(whole, full);
  }
  bool whole = true;
  RecordBytes bytes;
  bytes.fill(1);
  // The number is checked before the window is used, so both outputs keep their earlier values.
  EXPECT_TRUE(Raises(errtrap::kIllegalFunctionCall, [&] { file.Read(0, bytes, whole); }));
  EXPECT_EQ(bytes[0], 1);
  EXPECT_TRUE(whole);
}

TEST_F(RecordFileTest, BufferedRecordsAreWhatTheReadsWouldGive) {
  // A window of 4096 records, then one whole record and 9 bytes of another.
  const std::string content = Pattern(65536 + 16 + 9);
  dir_.Write("BIG.pic", content);
  RecordFile file(dir_.File("BIG.pic"), OpenDisposition::kOpenExisting);
  auto text = [](std::span<const unsigned char> records) {
    return std::string(records.begin(), records.end());
  };
  EXPECT_TRUE(file.Buffered(1).empty()) << "nothing is read yet";
  bool whole = false;
  Read(file, 1, whole);
  // The first read fills the window with records 1 to 4096, which leaves 4095 from record 2 on.
  EXPECT_EQ(text(file.Buffered(2)), content.substr(16, 4095 * 16));
  EXPECT_TRUE(file.Buffered(4097).empty());
  // Moves the window to offset 65536, where 25 bytes remain: one whole record and 9 bytes.
  Read(file, 4097, whole);
  EXPECT_EQ(text(file.Buffered(4097)), content.substr(65536, 16)) << "the cut record is not whole";
  EXPECT_TRUE(file.Buffered(4098).empty());
  EXPECT_TRUE(file.Buffered(0).empty());
  // No read asks for record 9999; that a fault is armed at all is enough to empty the span.
  InjectFault({.operation = FaultOperation::kRead, .record = 9999, .errorNumber = 57});
  EXPECT_TRUE(file.Buffered(4097).empty()) << "an armed fault sends every read through the seam";
}

TEST_F(RecordFileTest, FailuresCarryTheirNumbers) {
  ASSERT_EQ(mkdir(dir_.File("DIR.pic").c_str(), 0755), 0);
  EXPECT_TRUE(Raises(errtrap::kPathFileAccessError, [&] {
    RecordFile file(dir_.File("DIR.pic"), OpenDisposition::kOpenExisting);
  }));
  // Without O_NONBLOCK the open would wait for a writer, and the test would hang.
  ASSERT_EQ(mkfifo(dir_.File("FIFO.pic").c_str(), 0600), 0);
  EXPECT_TRUE(Raises(errtrap::kPathFileAccessError, [&] {
    RecordFile file(dir_.File("FIFO.pic"), OpenDisposition::kOpenExisting);
  }));
  EXPECT_TRUE(
      Raises(errtrap::kBadFileName, [] { RecordFile file("", OpenDisposition::kOpenExisting); }));

  dir_.Write("F.pic", Pattern(64));
  InjectFault({FaultOperation::kOpen, 0, EACCES, 0, 1});
  EXPECT_TRUE(Raises(errtrap::kPathFileAccessError,
                     [&] { RecordFile file(dir_.File("F.pic"), OpenDisposition::kOpenExisting); }));
  // The same open succeeds now, as the injected fault is used up by the failure above.
  RecordFile file(dir_.File("F.pic"), OpenDisposition::kOpenExisting);
  InjectFault({FaultOperation::kRead, 3, EIO, 0, 1});
  bool whole = false;
  RecordBytes bytes{};
  EXPECT_TRUE(Raises(errtrap::kDeviceIOError, [&] { file.Read(3, bytes, whole); }));
  // The fault is raised before the window is touched, so the file stays usable and record 3 gives
  // bytes 32 to 47.
  EXPECT_EQ(Read(file, 3, whole), Pattern(64).substr(32, 16));
}

TEST_F(RecordFileTest, HoldsItsDescriptorWhileItLives) {
  dir_.Write("F.pic", Pattern(32));
  // The test process has descriptors of its own, so counts are compared with this one.
  const int before = fixture::OpenDescriptorCount();
  {
    RecordFile file(dir_.File("F.pic"), OpenDisposition::kOpenExisting);
    EXPECT_EQ(fixture::OpenDescriptorCount(), before + 1);
    // The source is left with descriptor -1, so its destructor closes nothing; the buffer is on
    // the heap, so the window's pointer into it stays valid.
    RecordFile moved = std::move(file);
    bool whole = false;
    EXPECT_EQ(Read(moved, 2, whole), Pattern(32).substr(16));
    RecordFile other(dir_.File("F.pic"), OpenDisposition::kOpenExisting);
    // Assignment closes the target's own descriptor before taking the other, so two open
    // descriptors become one.
    other = std::move(moved);
    EXPECT_EQ(fixture::OpenDescriptorCount(), before + 1);
  }
  EXPECT_EQ(fixture::OpenDescriptorCount(), before);
}

TEST(FileExistsAsGivenTest, NamesThatExistAndAreNoDirectory) {
  fixture::TempDir dir;
  dir.Write("a+b", "");
  ASSERT_EQ(mkdir(dir.File("D").c_str(), 0755), 0);
  EXPECT_TRUE(FileExistsAsGiven(dir.File("a+b")));
  EXPECT_FALSE(FileExistsAsGiven(dir.File("D")));
  EXPECT_FALSE(FileExistsAsGiven(dir.File("none")));
  // An empty path is turned down before stat is called.
  EXPECT_FALSE(FileExistsAsGiven(""));
}

}  // namespace
}  // namespace platform
