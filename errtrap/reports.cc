// The default error report and the endings that follow it. Nothing here may raise: a console
// that fails while the report is written leaves nowhere to report to, so the program ends.
#include "errtrap/reports.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "errtrap/messages.h"
#include "errtrap/run_time_error.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/program_end.h"

namespace errtrap {
namespace {

// The report line, built in place: the report may be written because memory ran out.
struct ReportLine {
  std::array<char, 128> bytes{};
  std::size_t length = 0;
};

void Append(ReportLine& line, std::string_view text) {
  for (char c : text) {
    if (line.length < line.bytes.size()) line.bytes[line.length++] = c;
  }
}

// Four upper-case hexadecimal digits.
void AppendHex4(ReportLine& line, std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4)
    Append(line, kDigits.substr((value >> shift) & 0xFu, 1));
}

}  // namespace

void DefaultErrorReport(const RunTimeError& error) {
  const bool inLibrary = error.part == ProgramPart::kLibrary;
  ReportLine line;
  Append(line, ErrorMessage(error.number));
  Append(line, " in ");
  if (inLibrary) Append(line, "line 0 of ");
  Append(line, "module ");
  Append(line, inLibrary ? kLibraryModuleName : kToolModuleName);
  Append(line, " at address ");
  AppendHex4(line, error.fileNumber);
  Append(line, ":");
  AppendHex4(line, error.line);
  try {
    platform::ConsoleNewLine();
    platform::ConsoleWrite(std::string_view(line.bytes.data(), line.length));
    platform::ConsoleNewLine();
  } catch (RunTimeError&) {
    // The console itself has failed; the program still ends as it would have.
  }
  EndWithKeyPrompt();
}

void EndAfterBreak() {
  try {
    platform::ConsoleWrite("*Break*");
  } catch (RunTimeError&) {
    // As in the report: a failed console does not stop the ending.
  }
  EndWithKeyPrompt();
}

void EndWithKeyPrompt() {
  try {
    platform::CloseAllFiles();
    if (platform::ConsoleInputIsTerminal() && platform::ConsoleOutputIsTerminal()) {
      platform::ConsoleNewLine();
      platform::ConsoleWrite("Hit any key to return to system");
      platform::WaitForKey();
      platform::ConsoleNewLine();
    }
  } catch (RunTimeError&) {
    // The key prompt is a courtesy; the program ends without it.
  }
  platform::EndProgram();
}

}  // namespace errtrap
