// The error trap: pause prompts that have a failed file operation repeated, the
// file-not-found dialogue, and the fatal-error report.
#include "errtrap/trap.h"

#include <string>
#include <string_view>

#include "errtrap/line_input.h"
#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/program_end.h"

namespace errtrap {
namespace {

void PrintLine(std::string_view text) {
  platform::ConsolePrintItem(text);
  platform::ConsoleNewLine();
}

// One line is read and discarded; the caller then has the operation repeated.
void PausePrompt(const std::string& prompt) {
  std::string discarded;
  ConsoleLineInput(prompt, discarded);
}

// Returns when the operator asks to go on with a new file name; ends the program on "A".
void FileNotFoundDialogue() {
  TrapState& trap = Trap();
  std::string line = "File: ";
  line += trap.currentFileName;
  line += " not found";
  PrintLine(line);
  platform::ConsolePrintItem("Enter \"A\" to abort or \"");
  platform::ConsolePrintItem("C\" to continue:");
  ConsoleLineInput("", trap.answer);
  platform::MakeAsciiUpper(trap.answer);
  if (trap.answer == "A") platform::EndProgram();
  platform::ConsolePrintItem("Enter new filename with extension:");
  ConsoleLineInput("", trap.currentFileName);
  // The prompt asks for the extension, which the loaders add themselves.
  if (platform::EndsWithIgnoringAsciiCase(trap.currentFileName, platform::kPicExtension)) {
    trap.currentFileName.resize(trap.currentFileName.size() - platform::kPicExtension.size());
  }
}

}  // namespace

TrapState& Trap() {
  static TrapState state;
  return state;
}

void ArmErrorTrap() {
  Trap().armed = true;
}

void ErrorTrap(const std::int16_t& errorNumber) {
  TrapState& trap = Trap();
  const std::int16_t number = errorNumber;
  trap.inTrap = true;
  trap.errorNumber = number;
  // The trap is the library's code: errors raised while it talks to the operator (a console
  // write that fails, input that has ended) are reported as the library's.
  RunAsLibraryCode([&] {
    if (number == kDiskFull) {
      PausePrompt("Disk full [push ENTER]");
    } else if (number == kDiskMediaError) {
      PausePrompt("Disk media error [push ENTER]");
    } else if (number == kDiskNotReady) {
      PausePrompt("Disk not ready [push ENTER]");
    } else if (number == kFileNotFound || number == kPathFileAccessError ||
               number == kPathNotFound || number == kBadFileName) {
      FileNotFoundDialogue();
    } else if (number == kPermissionDenied) {
      PausePrompt("Disk is write protected [push ENTER]");
    } else if (number == kDeviceIOError) {
      PausePrompt("Device I/O error [push ENTER]");
    } else {
      FatalError();
    }
  });
  trap.inTrap = false;
  trap.errorNumber = 0;
}

void FatalError() {
  RunAsLibraryCode([] {
    PrintLine("****** Sorry, a fatal error has occurred ******");
    platform::ConsoleNewLine();
    PrintLine("Please record the following error number, and call the technical");
    std::string number;
    AppendNumberItem(number, Trap().errorNumber);
    platform::ConsolePrintItem("support number listed in the manual:");
    PrintLine(number);
    platform::ConsoleNewLine();
    std::string discarded;
    ConsoleLineInput("Push ENTER to return to DOS", discarded);
  });
  platform::EndProgram();
}

}  // namespace errtrap
