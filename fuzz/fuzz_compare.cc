// Fuzz target: the whole comparison run in-process, "drawcmp OLD NEW" on two arbitrary
// picture files and an arbitrary earlier ERROR.DOC.
//
// Input: two words (low byte first) giving the lengths of OLD.pic and NEW.pic, then the bytes
// of OLD.pic, of NEW.pic, and what is left as the earlier content of ERROR.DOC.
//
// Beyond the sanitizers it checks the report file against the two drawings as LoadDrawing
// loads each of them on its own: the earlier content up to where new lines begin (its end,
// or the first 0x1A among its last 128 bytes that no line end follows) is kept, and after it
// stand exactly the report of the rows that differ (at most 11) when both loads succeed, or
// nothing changes when one of them ends the program.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "piclib/drawing_loader.h"
#include "piclib/element_table.h"
#include "platform/command_tail.h"
#include "tool/compare.h"

namespace {

constexpr std::size_t kMarkSearchBytes = 128;
constexpr char kEndOfFileMark = 0x1A;
constexpr std::int16_t kLastRow = 500;
constexpr int kMostRowsReported = 11;
constexpr std::string_view kReplies = "A\nA\nA\nA\n";

// A drawing as LoadDrawing hands it over.
struct Drawing {
  bool loaded = false;  // false when the load ended the program
  std::int16_t count = 0;
  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
};

// Loads BYTES as drawing D in a run of its own, into a table as the comparison makes it.
Drawing LoadAlone(std::string_view bytes) {
  Drawing drawing;
  fuzz::Run run;
  fuzz::WriteFile("D.pic", bytes);
  run.StartConsole(kReplies);
  run.Execute([&] {
    piclib::NewElementTable(kLastRow, drawing.table, drawing.texts);
    std::int16_t yScaleCode = 0;
    std::int16_t headerWord2 = 0;
    std::int16_t headerWord3 = 0;
    std::string sheetLetter;
    piclib::LoadDrawing(0, drawing.count, yScaleCode, drawing.table, drawing.texts, headerWord2,
                        headerWord3, "D", sheetLetter);
    drawing.loaded = true;
  });
  return drawing;
}

// One blank for zero and positive values or "-", then the digits.
std::string IntegerText(std::int16_t value) {
  const int v = value;
  return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v);
}

std::string RowLine(const Drawing& drawing, int row) {
  std::string line;
  for (int column = 0; column < 8; ++column) line += IntegerText(drawing.table[row][column]) + " ";
  return line + drawing.texts[row] + "\r\n";
}

// The lines a comparison of OLD with NEW appends.
std::string ExpectedReport(const Drawing& oldDrawing, const Drawing& newDrawing) {
  std::string report = std::string(39, '*') + "\r\nComparing OLD and NEW\r\n";
  int found = 0;
  for (int row = 1; row <= oldDrawing.count; ++row) {
    if (oldDrawing.table[row] == newDrawing.table[row] &&
        oldDrawing.texts[row] == newDrawing.texts[row]) {
      continue;
    }
    report += "Index=" + IntegerText(static_cast<std::int16_t>(row)) + "\r\n";
    report += RowLine(oldDrawing, row) + RowLine(newDrawing, row);
    if (++found == kMostRowsReported) return report;
  }
  return report + "Found" + IntegerText(static_cast<std::int16_t>(found)) + " errors\r\n";
}

// Where the new lines of a report begin in a file that held EARLIER: at the first 0x1A among
// its last 128 bytes that no line end follows (a 0x1A before a line end is a byte of that
// line), else at its end.
std::size_t NewLinesBegin(const std::string& earlier) {
  std::size_t from = earlier.size() - std::min(earlier.size(), kMarkSearchBytes);
  const std::size_t lastLineEnd = earlier.rfind('\n');
  if (lastLineEnd != std::string::npos && lastLineEnd >= from) from = lastLineEnd + 1;
  const std::size_t mark = earlier.find(kEndOfFileMark, from);
  return mark == std::string::npos ? earlier.size() : mark;
}

void CheckReport(const std::string& earlier, const std::string& now, const Drawing& oldDrawing,
                 const Drawing& newDrawing) {
  if (!oldDrawing.loaded || !newDrawing.loaded) {
    if (now != earlier) fuzz::Fail("a run that ended in a load changed the report");
    return;
  }
  const std::size_t begin = NewLinesBegin(earlier);
  if (now.compare(0, begin, earlier, 0, begin) != 0) {
    fuzz::Fail("the report lost earlier content");
  }
  if (now.compare(begin, std::string::npos, ExpectedReport(oldDrawing, newDrawing)) != 0) {
    fuzz::Fail("the report's new lines are not those of the rows that differ");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputBytes input(data, size);
  const auto oldLength = static_cast<std::uint16_t>(input.Word());
  const auto newLength = static_cast<std::uint16_t>(input.Word());
  const std::string_view oldBytes = input.Take(oldLength);
  const std::string_view newBytes = input.Take(newLength);
  const std::string earlier(input.Rest());

  const Drawing oldDrawing = LoadAlone(oldBytes);
  const Drawing newDrawing = LoadAlone(newBytes);

  static const char* const kArguments[] = {"drawcmp", "OLD", "NEW"};
  platform::SetCommandTail(3, kArguments);
  fuzz::Run run;
  fuzz::WriteFile("OLD.pic", oldBytes);
  fuzz::WriteFile("NEW.pic", newBytes);
  if (!earlier.empty()) fuzz::WriteFile("ERROR.DOC", earlier);
  // A fatal-error report reads one reply; the replies end long before a dialogue could loop.
  run.StartConsole(kReplies);
  run.Execute(tool::CompareDrawings);
  CheckReport(earlier, fuzz::ReadFile("ERROR.DOC"), oldDrawing, newDrawing);
  return 0;
}
