// Fuzz target: the console line input and the error trap's dialogue with arbitrary replies on
// the console's input, and the line editor on arbitrary keys.
//
// Input: one byte that chooses what runs, a few bytes of arguments, then the replies.
//   byte 0, bits 0-1: 0  ConsoleLineInput until the replies run out (error 62);
//                        argument byte: the prompt (none, a pause prompt, one longer than a
//                        line)
//                     1  ErrorTrap for one error number, again after each repeat, with the
//                        trap armed; argument word: the error number
//                     2  a load of a drawing (or, with bit 2 of the argument byte, of a
//                        library entry) whose file operations fail as two injected faults
//                        say, answered by the replies; argument bytes: the name to load
//                        (an existing drawing, one in a missing directory, the empty name),
//                        then two faults of four bytes (operation, errno or error number,
//                        times, record)
//                     3  the line editor on the replies as keys, line after line; argument
//                        byte: the cursor column the lines begin at
//   byte 0, bit 2:    every console write fails (/dev/full)
//   byte 0, bit 3:    mode 0: the replies begin with lines that fill the console's first read
//                     up to the offset that the byte after the prompt byte gives
//
// Mode 0 checks the replies and the console's output against the lines; mode 3 keeps the console's
// output and checks, line by line, that the editor wrote only within its room on the screen line
// and left the end of the line in view with the cursor behind it.
//
// Every file a reply names stays in the private working directory: in mode 2 the path
// separators "/" and "\" of the replies are made "_".
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "errtrap/line_input.h"
#include "errtrap/trap.h"
#include "fuzz/fuzz_support.h"
#include "piclib/drawing_loader.h"
#include "piclib/element_table.h"
#include "piclib/entry_loader.h"
#include "platform/console.h"
#include "platform/faults.h"
#include "platform/line_editor.h"

namespace {

constexpr std::size_t kMaxLineLength = 255;

// ---- Mode 0: the console line input ----------------------------------------------------

const std::string kPrompts[] = {
    "",
    "Disk not ready [push ENTER]",
    std::string(100, 'p'),
};

// The lines a redirected console reads from REPLIES: up to "\n", a "\r" before it dropped,
// cut at 255 characters.
std::vector<std::string> RedirectedLines(std::string_view replies) {
  std::vector<std::string> lines;
  while (!replies.empty()) {
    std::size_t stop = replies.find('\n');
    std::string_view line = replies.substr(0, stop);
    replies.remove_prefix(stop == std::string_view::npos ? replies.size() : stop + 1);
    if (line.size() <= kMaxLineLength + 1 && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.emplace_back(line.substr(0, kMaxLineLength));
  }
  return lines;
}

// TakeTextItem gives the same whether the item is a text of its own or the line itself.
void CheckTextItems(std::string_view replies) {
  for (const std::string& line : RedirectedLines(replies)) {
    std::string item = "old";
    bool accepted = false;
    errtrap::TakeTextItem(line, item, accepted);
    std::string inPlace = line;
    bool acceptedInPlace = false;
    errtrap::TakeTextItem(inPlace, inPlace, acceptedInPlace);
    if (accepted != acceptedInPlace) fuzz::Fail("TakeTextItem accepts a line only in place");
    if (accepted && item != inPlace) fuzz::Fail("TakeTextItem in place gives another item");
    if (!accepted && (item != "old" || inPlace != line)) {
      fuzz::Fail("a refused line changed the item");
    }
    if (accepted && item.size() > line.size()) fuzz::Fail("an item longer than its line");
  }
}

// Lines of "f" that fill the console's first read up to OFFSET bytes before its end, so that
// the replies after them cross from one read into the next.
constexpr std::size_t kConsoleReadBytes = 4096;
std::string Filler(std::size_t offset) {
  std::string filler(kConsoleReadBytes - offset, 'f');
  for (std::size_t i = 63; i < filler.size(); i += 64) filler[i] = '\n';
  filler.back() = '\n';
  return filler;
}

// Runs ConsoleLineInput until the replies run out and checks that the replies it gave are
// the items of the accepted lines, and that the console showed the prompt and a line break
// for every line, "Redo from start" for every refused one, and error 62 at the end.
void RunLineInput(fuzz::InputBytes& input, bool failingOutput, bool filler) {
  const std::string& prompt = kPrompts[input.Byte() % 3];
  std::string replies = filler ? Filler(input.Byte()) : std::string();
  replies += input.Rest();
  CheckTextItems(replies);

  fuzz::Run run;
  run.StartConsole(replies, failingOutput ? fuzz::Run::Output::kFailing : fuzz::Run::Output::kKept);
  std::vector<std::string> got;
  run.Execute([&] {
    for (;;) {
      std::string reply = "before";
      errtrap::ConsoleLineInput(prompt, reply);
      got.push_back(reply);
    }
  });
  if (failingOutput) return;

  std::vector<std::string> expected;
  std::string shown;
  for (const std::string& line : RedirectedLines(replies)) {
    std::string item;
    bool accepted = false;
    errtrap::TakeTextItem(line, item, accepted);
    shown += prompt + "\n";
    if (accepted) {
      expected.push_back(item);
    } else {
      shown += "\nRedo from start\n";
    }
  }
  shown += prompt;
  if (got != expected) fuzz::Fail("the replies are not the items of the accepted lines");
  const std::string output = run.ConsoleOutput();
  if (output.compare(0, shown.size(), shown) != 0) {
    fuzz::Fail("the console shows more than prompts, line breaks and \"Redo from start\"");
  }
  constexpr std::string_view kEnd = "\nInput past end of file in line 0 of module ";
  if (std::string_view(output).substr(shown.size(), kEnd.size()) != kEnd) {
    fuzz::Fail("the end of the replies is not reported as error 62");
  }
}

// ---- Mode 1: the trap for one error number ---------------------------------------------

void RunTrap(fuzz::InputBytes& input, bool failingOutput) {
  const std::int16_t number = input.Word();
  const std::string_view replies = input.Rest();
  fuzz::Run run;
  run.StartConsole(replies,
                   failingOutput ? fuzz::Run::Output::kFailing : fuzz::Run::Output::kDiscarded);
  errtrap::ArmErrorTrap();
  errtrap::Trap().currentFileName = "X\\PART7";
  // Every return is a repeat; each one has read at least one reply, so the replies run out.
  run.Execute([&] {
    for (;;) {
      errtrap::ErrorTrap(number);
      if (errtrap::Trap().inTrap || errtrap::Trap().errorNumber != 0) {
        fuzz::Fail("the trap returned without leaving");
      }
    }
  });
}

// ---- Mode 2: a load whose file operations fail -----------------------------------------

constexpr int kErrnos[] = {ENOENT, ENOTDIR, EACCES,    EPERM,       EISDIR,       ELOOP,
                           EMFILE, ENFILE,  ETXTBSY,   EROFS,       EBUSY,        EAGAIN,
                           ENOSPC, EDQUOT,  EFBIG,     EIO,         ENAMETOOLONG, ENXIO,
                           ENODEV, EINVAL,  ENOMEDIUM, EMEDIUMTYPE, EINTR};
constexpr std::size_t kErrnoCount = sizeof kErrnos / sizeof kErrnos[0];

const std::string kNames[] = {"D", "X\\PART7", ""};

// A drawing of three elements: a point, a text over one continuation record, a kind 100.
std::string SmallDrawing() {
  auto word = [](std::string& out, std::int16_t w) {
    out.push_back(static_cast<char>(w & 0xFF));
    out.push_back(static_cast<char>((w >> 8) & 0xFF));
  };
  std::string bytes;
  for (std::int16_t w : {3, 0, 0, 0}) word(bytes, w);
  bytes += std::string_view(
      "A\0"
      "2\0\0\0\0\0",
      8);
  for (std::int16_t w : {400, 200, 3, 0, 0, 0, 0, 0}) word(bytes, w);
  for (std::int16_t w : {10, 20, 4, 0}) word(bytes, w);
  bytes += "tail~   ";
  bytes += "first piece     ";
  for (std::int16_t w : {30, 40, 100, 100}) word(bytes, w);
  bytes += "K|100   ";
  return bytes;
}

platform::Fault TakeFault(fuzz::InputBytes& input, bool& armed) {
  const std::uint8_t operation = input.Byte();
  const std::uint8_t error = input.Byte();
  const std::uint8_t times = input.Byte();
  const std::uint8_t record = input.Byte();
  platform::Fault fault;
  armed = (operation & 3) != 3;
  if (armed) fault.operation = static_cast<platform::FaultOperation>(operation & 3);
  if ((error & 0x80) != 0) {
    fault.errorNumber = static_cast<std::int16_t>(error & 0x7F);
  } else {
    fault.errnoValue = kErrnos[error % kErrnoCount];
  }
  fault.times = times;
  fault.record = record % 8;
  return fault;
}

void RunFailingLoad(fuzz::InputBytes& input, bool failingOutput) {
  const std::uint8_t choice = input.Byte();
  const std::string& name = kNames[(choice & 3) % 3];
  const bool entry = (choice & 4) != 0;
  bool firstArmed = false;
  bool secondArmed = false;
  const platform::Fault first = TakeFault(input, firstArmed);
  const platform::Fault second = TakeFault(input, secondArmed);
  std::string replies(input.Rest());
  for (char& c : replies) {
    if (c == '/' || c == '\\') c = '_';
  }

  fuzz::Run run;
  fuzz::WriteFile("D.pic", SmallDrawing());
  run.StartConsole(replies,
                   failingOutput ? fuzz::Run::Output::kFailing : fuzz::Run::Output::kDiscarded);
  if (firstArmed) platform::InjectFault(first);
  if (secondArmed) platform::InjectFault(second);
  run.Execute([&] {
    piclib::IntegerMatrix table;
    piclib::TextColumn texts;
    if (entry) {
      piclib::NewElementTable(piclib::kLibraryRowLimit, table, texts);
      std::int16_t rowCount = 0;
      piclib::EntryTable entryTable(1);
      const piclib::EntryNames entryNames = {name};
      const std::int16_t entryNumber = 0;
      const std::int16_t loadMode = 1;
      piclib::LoadLibraryEntry(entryNumber, rowCount, table, texts, "", entryTable, entryNames,
                               loadMode);
    } else {
      piclib::NewElementTable(500, table, texts);
      std::int16_t count = 0;
      std::int16_t yScaleCode = 0;
      std::int16_t headerWord2 = 0;
      std::int16_t headerWord3 = 0;
      std::string sheetLetter;
      const std::int16_t baseRow = 0;
      piclib::LoadDrawing(baseRow, count, yScaleCode, table, texts, headerWord2, headerWord3, name,
                          sheetLetter);
    }
    if (errtrap::Trap().inTrap) fuzz::Fail("a load went on inside the trap");
  });
}

// ---- Mode 3: the line editor -----------------------------------------------------------

// One line as the editor read it, and where its output lies in the console's output.
struct EditedLine {
  int startColumn = 1;  // the cursor column when the editor began
  std::size_t outputBegin = 0;
  std::size_t outputEnd = 0;
  std::string line;
  platform::LineEnd end = platform::LineEnd::kEnter;
  int columnAfter = 1;  // the console's cursor column when the editor returned
};

// Replays what the editor wrote for LINE on a screen line that showed nothing from the
// start column on, and checks that it stayed in its room and left the end of the line in
// view with the cursor after it.
void CheckEditedLine(const std::string& output, const EditedLine& edited, int width) {
  int start = edited.startColumn;
  std::size_t pos = edited.outputBegin;
  // Fewer than two columns left: the editor begins on a new line.
  if (start > 1 && width - start < 2) {
    if (output.compare(pos, 1, "\n") != 0) fuzz::Fail("the editor began without a new line");
    start = 1;
    ++pos;
  }
  const int room = std::max(1, width - start);
  std::map<int, char> cells;
  int column = start;
  for (; pos < edited.outputEnd; ++pos) {
    const char c = output[pos];
    if (c == '\a') continue;
    if (c == '\b') {
      if (column <= start) fuzz::Fail("the editor moved left of its first cell");
      --column;
      continue;
    }
    if (c == '\n' || c == '\r') fuzz::Fail("the editor wrote a line break");
    if (column >= start + room) fuzz::Fail("the editor wrote outside its room");
    cells[column++] = c;
  }
  if (edited.end == platform::LineEnd::kEndOfInput) return;
  const std::string& line = edited.line;
  const std::size_t visible = std::min(line.size(), static_cast<std::size_t>(room - 1));
  const std::string_view shown = std::string_view(line).substr(line.size() - visible);
  for (int i = 0; i < room; ++i) {
    auto cell = cells.find(start + i);
    const char now = cell == cells.end() ? ' ' : cell->second;
    const char expected = static_cast<std::size_t>(i) < shown.size() ? shown[i] : ' ';
    if (now != expected) fuzz::Fail("the screen does not show the end of the line");
  }
  if (column != start + static_cast<int>(visible)) {
    fuzz::Fail("the cursor is not after the line");
  }
  if (edited.columnAfter != column) fuzz::Fail("the console lost track of the cursor");
  if (line.size() > kMaxLineLength) fuzz::Fail("a line longer than 255 characters");
}

void RunEditor(fuzz::InputBytes& input, bool failingOutput) {
  // Below the last two columns of an 80-column line, so that the lead-in never wraps.
  const std::size_t leadIn = input.Byte() % 79;
  const std::string_view keys = input.Rest();
  fuzz::Run run;
  run.StartConsole(keys, failingOutput ? fuzz::Run::Output::kFailing : fuzz::Run::Output::kKept);
  std::vector<EditedLine> lines;
  run.Execute([&] {
    const std::string leadInText(leadIn, 'x');
    platform::LineEnd end = platform::LineEnd::kEnter;
    while (end != platform::LineEnd::kEndOfInput) {
      platform::ConsoleWrite(leadInText);
      EditedLine edited;
      edited.startColumn = platform::ConsoleColumn();
      edited.outputBegin = run.ConsoleOutputSize();
      platform::editor::EditLine(run.ConsoleInput(), edited.line, end);
      edited.end = end;
      edited.columnAfter = platform::ConsoleColumn();
      edited.outputEnd = run.ConsoleOutputSize();
      lines.push_back(edited);
      platform::ConsoleNewLine();
    }
  });
  if (failingOutput) return;
  const std::string output = run.ConsoleOutput();
  for (const EditedLine& edited : lines) CheckEditedLine(output, edited, platform::ConsoleWidth());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputBytes input(data, size);
  const std::uint8_t mode = input.Byte();
  const bool outputFlag = (mode & 4) != 0;
  switch (mode & 3) {
    case 0:
      RunLineInput(input, outputFlag, (mode & 8) != 0);
      break;
    case 1:
      RunTrap(input, outputFlag);
      break;
    case 2:
      RunFailingLoad(input, outputFlag);
      break;
    case 3:
      RunEditor(input, outputFlag);
      break;
  }
  return 0;
}
