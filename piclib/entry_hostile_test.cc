// Hostile library entries and entry names, in the process: counts past the row limit,
// repeat counts out of range or negative, substitution lists longer than the list, texts
// past the text limit, refused and overlong names, and entry files that are directories,
// FIFOs, devices or unreadable. Each load must either return with the expected row count
// and console text or end the program through the trap with the expected number, never
// touch a row outside its table, create no file for a refused name, and leave no file open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "errtrap/trap.h"
#include "piclib/element_table.h"
#include "piclib/entry_loader.h"
#include "piclib/library_state.h"
#include "piclib/test_reset.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "testing/console_capture.h"
#include "testing/descriptors.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"
#include "testing/trap_texts.h"

namespace piclib {
namespace {

using fixture::PicWriter;

// An entry file of text lines at (0, 0) after a header of COUNT.
std::string Lines(std::int16_t count, const std::vector<std::string>& lines) {
  PicWriter d;
  d.Header(count, '2');
  for (const std::string& line : lines) d.Text(0, 0, 4, 0, line);
  return d.Bytes();
}

std::string Lines(const std::vector<std::string>& lines) {
  return Lines(static_cast<std::int16_t>(lines.size()), lines);
}

// A block end, a passed-over line, and a marker scan that meets a text element continued to
// LENGTH bytes.
std::string ChainInMarkerScan(int length) {
  PicWriter d;
  d.Header(3, '2').Text(0, 0, 4, 0, "p?").Text(0, 0, 4, 0, "X").Text(0, 0, 4, 0, "AB~");
  d.Continuations(length - 2, 'x');
  return d.Bytes();
}

// The table's last row: loads must stay within rows 0 to this.
constexpr std::int16_t kLastRow = 60;

enum class End { kReturns, kEndsInTrap };

struct Case {
  std::string name;
  // Makes the entry file (or what stands in its place) as PATH, the name plus ".pic".
  std::function<void(const std::string& path)> make;
  std::string entryName;
  std::int16_t rowCount;  // on entry
  std::string input;      // the operator's answers
  End end;
  std::string console;
  std::int16_t number = 0;         // kEndsInTrap: the error number the trap was handling
  std::int16_t rowCountAfter = 0;  // kReturns
};

void Write(const std::string& bytes, const std::string& path) {
  PicWriter().Raw(bytes).WriteTo(path);
}

std::function<void(const std::string&)> File(const std::string& bytes) {
  return [bytes](const std::string& path) { Write(bytes, path); };
}

std::vector<Case> HostileCases() {
  std::vector<std::string> longList = {"p?", "p=2"};
  for (int i = 0; i < 40; ++i) longList.push_back("L" + std::to_string(i));
  longList.push_back("g");
  std::string shortFile = Lines(32767, {"p?", "p=2"});
  std::string longPath;  // "D/D/.../D", past the longest path the system takes
  for (int i = 0; i < 2100; ++i) longPath += "D/";
  longPath += "D";

  std::vector<Case> cases = {
      {"an entry whose count passes the limit", File(Lines(2451, {"p?"})), "E", 50, "",
       End::kReturns, "Library Array Full\n", 0, 50},
      {"a count of 32767 in a short file", File(shortFile), "E", 0, "", End::kReturns,
       "Library Array Full\n", 0, 0},
      // One empty block: header row 1 and its spare row; the row count comes back as h + 3.
      {"a negative count", File(Lines(-5, {"p?", "p=3"})), "E", 0, "", End::kReturns, "", 0, 4},
      {"p=99999", File(Lines({"p?", "p=99999", "g"})), "E", 0, "\n", End::kEndsInTrap,
       fixture::FatalReportText(6), 6},
      // Span 3 times -5 after header row 1, then the spare row: the row count falls below
      // the table and nothing is written there.
      {"p=-5", File(Lines({"p?", "p=-5"})), "E", 0, "", End::kReturns, "", 0, -13},
      {"p=-5 followed by another block", File(Lines({"p?", "p=-5", "%cont", "p?"})), "E", 0, "\n",
       End::kEndsInTrap, fixture::FatalReportText(9), 9},
      {"more than 31 substitution lines", File(Lines(longList)), "E", 0, "\n", End::kEndsInTrap,
       fixture::FatalReportText(9), 9},
      {"copies that would pass the table", File(Lines({"A", "p?", "p=30000", "g"})), "E", 0, "\n",
       End::kEndsInTrap, fixture::FatalReportText(9), 9},
      {"a continuation chain past 32767 bytes", File(ChainInMarkerScan(32768)), "E", 0, "\n",
       End::kEndsInTrap, fixture::FatalReportText(14), 14},
      {"a continuation chain of 32767 bytes", File(ChainInMarkerScan(32767)), "E", 0, "",
       End::kReturns, "", 0, 5},
      {"an all-blank continuation record", File(ChainInMarkerScan(2) + std::string(16, ' ')), "E",
       0, "\n", End::kEndsInTrap, fixture::FatalReportText(5), 5},
      {"a name longer than the file system allows", nullptr, std::string(300, 'N'), 0, "A\n",
       End::kEndsInTrap, fixture::NotFoundDialogueText(std::string(300, 'N')), 64},
      {"a path longer than the file system allows", nullptr, longPath, 0, "A\n", End::kEndsInTrap,
       fixture::NotFoundDialogueText(longPath), 64},
      {"a directory in place of the entry file",
       [](const std::string& path) { std::filesystem::create_directory(path); }, "E", 0, "A\n",
       End::kEndsInTrap, fixture::NotFoundDialogueText("E"), 75},
      {"a FIFO in place of the entry file",
       [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0444), 0); }, "E", 0, "A\n",
       End::kEndsInTrap, fixture::NotFoundDialogueText("E"), 75},
      {"a link to /dev/zero in place of the entry file",
       [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }, "E", 0,
       "A\n", End::kEndsInTrap, fixture::NotFoundDialogueText("E"), 75},
      {"a FIFO given, then the right name",
       [](const std::string& path) {
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
         Write(Lines({"p?"}), "GOOD.pic");
       },
       "E", 0, "C\ngood.pic\n", End::kReturns,
       fixture::NotFoundDialogueText("E") + fixture::kNewNamePromptText, 0, 5},
  };

  // Entry names are not tokenized, so every refused character can reach the open.
  const std::vector<std::string> refused = {
      "A\x01"
      "B",
      "A\x1f"
      "B",
      "A\tB",
      "A\"B",
      "A+B",
      "A,B",
      "A:B",
      "A;B",
      "A<B",
      "A=B",
      "A>B",
      "A[B",
      "A]B",
      "A|B",
      "A.B",
      "",
      "A/",
      "A.B.C/E"};
  for (const std::string& name : refused) {
    cases.push_back({"the refused name \"" + name + "\"", nullptr, name, 0, "A\n", End::kEndsInTrap,
                     fixture::NotFoundDialogueText(name), 64});
  }
  return cases;
}

// Ends the test program with a message when a load blocks (on a FIFO, say), so that the
// suite fails instead of hanging.
class Watchdog {
 public:
  explicit Watchdog(unsigned seconds) {
    signal(SIGALRM, &Fire);
    alarm(seconds);
  }
  ~Watchdog() {
    alarm(0);
    signal(SIGALRM, SIG_DFL);
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  static void Fire(int) {
    constexpr char kMessage[] = "a library-entry load blocked\n";
    [[maybe_unused]] ssize_t ignored = write(2, kMessage, sizeof kMessage - 1);
    _exit(1);
  }
};

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    names.insert(entry.path().string());
  return names;
}

class EntryHostileTest : public ::testing::Test {
 protected:
  void TearDown() override { fixture::ResetLibraryState(); }
};

TEST_F(EntryHostileTest, EveryLoadEndsInOrder) {
  for (const Case& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    fixture::ResetLibraryState();
    fixture::TempDir dir;
    fixture::ScopedChdir chdir(dir.Path());
    if (c.make) c.make(c.entryName + ".pic");
    const std::set<std::string> before = Entries(".");

    IntegerMatrix table;
    TextColumn texts;
    NewElementTable(kLastRow, table, texts);
    for (ElementRow& row : table) row.fill(-7);
    EntryTable entries(1, EntryRow{});
    const EntryNames names = {c.entryName};
    std::int16_t rowCount = c.rowCount;
    const std::int16_t entryNumber = 0;
    const std::int16_t loadMode = 1;
    const int descriptors = fixture::OpenDescriptorCount();
    bool ended = false;
    std::string console;
    {
      fixture::ConsoleCapture capture(c.input);
      ASSERT_TRUE(capture.Started());
      Watchdog watchdog(20);
      try {
        LoadLibraryEntry(entryNumber, rowCount, table, texts, "", entries, names, loadMode);
      } catch (const platform::ProgramEnd&) {
        ended = true;
      }
      console = capture.Output();
    }
    EXPECT_EQ(console, c.console);
    EXPECT_EQ(ended, c.end == End::kEndsInTrap);
    if (c.end == End::kEndsInTrap) {
      EXPECT_EQ(errtrap::Trap().errorNumber, c.number);
    } else {
      EXPECT_EQ(rowCount, c.rowCountAfter);
      EXPECT_FALSE(errtrap::Trap().inTrap);
    }
    EXPECT_EQ(table.size(), static_cast<std::size_t>(kLastRow) + 1);
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(kLastRow) + 1);
    EXPECT_EQ(fixture::OpenDescriptorCount(), descriptors);
    if (c.make == nullptr) {
      EXPECT_EQ(Entries("."), before);
    }
  }
}

// A picture file whose reads fail as a disk failure would: the pause prompt comes back
// until the read works, and the load then goes on as if nothing had happened.
TEST_F(EntryHostileTest, AnEntryFileThatCannotBeRead) {
  struct Case {
    const char* name;
    platform::Fault fault;
    std::string input;
    std::string console;
  };
  const std::vector<Case> cases = {
      {"EIO on the header",
       {platform::FaultOperation::kRead, 1, EIO, 0, 2},
       "\n\n",
       "Device I/O error [push ENTER]\nDevice I/O error [push ENTER]\n"},
      {"EIO on four reads in a row",
       {platform::FaultOperation::kRead, 0, EIO, 0, 4},
       "\n\n\n\n",
       "Device I/O error [push ENTER]\nDevice I/O error [push ENTER]\n"
       "Device I/O error [push ENTER]\nDevice I/O error [push ENTER]\n"},
      {"EACCES on the open",
       {platform::FaultOperation::kOpen, 0, EACCES, 0, 1},
       "C\nE\n",
       fixture::NotFoundDialogueText("E") + fixture::kNewNamePromptText},
  };
  fixture::TempDir dir;
  fixture::ScopedChdir chdir(dir.Path());
  Write(Lines({"R1o", "p?", "p=2", "AA", "g"}), "E.pic");
  auto load = [](const std::vector<platform::Fault>& faults, const std::string& input,
                 IntegerMatrix& table, TextColumn& texts, std::int16_t& rowCount,
                 std::string& console) {
    fixture::ResetLibraryState();
    for (const platform::Fault& fault : faults) platform::InjectFault(fault);
    NewElementTable(kLastRow, table, texts);
    EntryTable entries(1, EntryRow{});
    rowCount = 0;
    fixture::ConsoleCapture capture(input);
    LoadLibraryEntry(0, rowCount, table, texts, "", entries, {"E"}, 1);
    console = capture.Output();
  };
  IntegerMatrix expectedTable;
  TextColumn expectedTexts;
  std::int16_t expectedRowCount = 0;
  std::string console;
  load({}, "", expectedTable, expectedTexts, expectedRowCount, console);
  ASSERT_EQ(console, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IntegerMatrix table;
    TextColumn texts;
    std::int16_t rowCount = 0;
    load({c.fault}, c.input, table, texts, rowCount, console);
    EXPECT_EQ(console, c.console);
    EXPECT_EQ(rowCount, expectedRowCount);
    EXPECT_EQ(table, expectedTable);
    EXPECT_EQ(texts, expectedTexts);
  }
}

}  // namespace
}  // namespace piclib
