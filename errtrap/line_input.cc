// The console line input of the trap's prompts, and the text item it takes from a line.
#include "errtrap/line_input.h"

#include <string_view>
#include <utility>

#include "errtrap/reports.h"
#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "platform/console.h"

namespace errtrap {
namespace {

// The characters skipped before an item and allowed after it.
bool IsSeparatorBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::size_t SkipSeparatorBlanks(const std::string& line, std::size_t pos) {
  while (pos < line.size() && IsSeparatorBlank(line[pos])) ++pos;
  return pos;
}

}  // namespace

void TakeTextItem(const std::string& line, std::string& item, bool& accepted) {
  std::size_t pos = SkipSeparatorBlanks(line, 0);
  std::string_view taken;
  if (pos < line.size() && line[pos] == '"') {
    std::size_t close = line.find('"', pos + 1);
    std::size_t end = close == std::string::npos ? line.size() : close;
    taken = std::string_view(line).substr(pos + 1, end - pos - 1);
    pos = close == std::string::npos ? line.size() : close + 1;
  } else {
    std::size_t end = line.find(',', pos);
    if (end == std::string::npos) end = line.size();
    taken = std::string_view(line).substr(pos, end - pos);
    TrimTrailingBlanks(taken);
    pos = end;
  }
  accepted = SkipSeparatorBlanks(line, pos) == line.size();
  // A copy first: ITEM may be LINE itself.
  if (accepted) item = std::string(taken);
}

void ConsoleLineInput(const std::string& prompt, std::string& reply) {
  // The line input is the library's code: errors raised here are reported as the library's.
  RunAsLibraryCode([&] {
    std::string line;
    for (;;) {
      if (!prompt.empty()) platform::ConsolePrintItem(prompt);
      platform::LineEnd end = platform::LineEnd::kEnter;
      platform::ReadConsoleLine(line, end);
      if (end == platform::LineEnd::kEndOfInput) RaiseError(kInputPastEndOfFile);
      if (end == platform::LineEnd::kBreak) EndAfterBreak();
      platform::ConsoleNewLine();
      std::string item;
      bool accepted = false;
      TakeTextItem(line, item, accepted);
      if (accepted) {
        reply = std::move(item);
        return;
      }
      platform::ConsoleNewLine();
      platform::ConsoleWrite("Redo from start");
      platform::ConsoleNewLine();
    }
  });
}

}  // namespace errtrap
