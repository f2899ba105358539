// picmake FILE: builds the picture file FILE from the JSON of a drawing on standard input, as
// picdump --json writes it (picdump --json OLD | <edit> | picmake NEW.pic). FILE is written
// whole or not at all and no other file is touched. Exit status 0 when FILE was written, 1
// when the input describes no drawing that a picture file can hold or FILE could not be
// written (one message on standard error), 2 on bad usage. See picmake(1).
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "errtrap/messages.h"
#include "errtrap/run_time_error.h"
#include "piclib/writer.h"
#include "picmake/drawing_json.h"
#include "platform/error_output.h"
#include "platform/program_start.h"
#include "platform/standard_input.h"
#include "toolkit/escape.h"
#include "toolkit/json_reader.h"
#include "toolkit/options.h"
#include "toolkit/output.h"

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;

// The FILE that stands for standard output.
constexpr std::string_view kStandardOutputName = "-";

constexpr std::string_view kHelp = R"(Usage: picmake FILE
Build the picture file FILE from the JSON of a drawing read from standard input, as
'picdump --json' writes it:

  picdump --json OLD.pic | jq '.rows[0].text = "TITLE"' | picmake NEW.pic

Read are the header's yScaleCode, headerWord2, headerWord3, sheetLetter and
versionChar, and each row's columns (8 or 9 numbers) and text, in the order of the
rows; the element count is the number of rows, and "row" is not looked at, so rows
may be removed, added or moved. A drawing that no picture file can give back as it
stands is refused (the message names the row and why), and nothing is written.

FILE is taken as given (no ".pic" is added) and replaced whole: the bytes go to a
new file in FILE's directory, which takes FILE's place once it is complete. FILE
must be a regular file, or not exist; no other file is touched. A FILE of "-"
writes the picture file to standard output.

  -h, --help        show this help and exit
  -V, --version     show the version and exit

Exit status: 0 when FILE was written, 1 when the input was refused or FILE could
not be written, 2 on bad usage. See picmake(1).
)";

void Report(const std::string& text) {
  platform::WriteStandardError("picmake: " + text + "\n");
}

// The help or the version on standard output.
int Show(std::string_view text) {
  try {
    toolkit::WriteStandardOutput(text);
  } catch (const toolkit::OutputError& error) {
    if (!error.brokenPipe()) Report(error.what());
    return kStatusFailed;
  }
  return kStatusDone;
}

int UsageError(const std::string& text) {
  platform::WriteStandardError(toolkit::UsageMessage("picmake", text));
  return kStatusUsage;
}

// The most JSON read: far more than any drawing that people draw, and a bound on the memory
// that an endless or hostile stream can take.
constexpr std::size_t kLargestInput = std::size_t{1} << 30;

int Make(const std::string& file) {
  std::string input;
  try {
    input = platform::ReadStandardInput(kLargestInput + 1);
  } catch (const errtrap::RunTimeError& error) {
    Report("standard input: " + std::string(errtrap::ErrorMessage(error.number)));
    return kStatusFailed;
  }
  if (input.size() > kLargestInput) {
    Report("standard input: more than 1 GiB of JSON");
    return kStatusFailed;
  }
  piclib::Drawing drawing;
  try {
    drawing = picmake::DrawingFromJson(toolkit::ParseJson(input));
  } catch (const std::runtime_error& error) {
    Report("standard input: " + std::string(error.what()));
    return kStatusFailed;
  }
  try {
    if (file == kStandardOutputName) {
      // Every refusal comes before the first byte, as for a file.
      const std::vector<std::byte> bytes = piclib::EncodeDrawing(drawing);
      toolkit::WriteStandardOutput(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } else {
      piclib::WriteDrawing(file, drawing);
    }
  } catch (const piclib::WriteError& error) {
    std::string text = file == kStandardOutputName ? "standard output" : toolkit::ShownName(file);
    if (error.row() > 0) text += ": row " + std::to_string(error.row());
    Report(text + ": " + error.message());
    return kStatusFailed;
  } catch (const toolkit::OutputError& error) {
    if (!error.brokenPipe()) Report(error.what());
    return kStatusFailed;
  }
  return kStatusDone;
}

}  // namespace

int main(int argc, char** argv) {
  platform::StartProgram(platform::BrokenPipe::kWriteFails);
  enum Option { kHelpOption, kVersionOption };
  static constexpr toolkit::OptionSpec kOptions[] = {
      {"help", 'h', toolkit::Takes::kNothing, kHelpOption},
      {"version", 'V', toolkit::Takes::kNothing, kVersionOption},
  };
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  toolkit::CommandLine line;
  std::string error;
  if (!toolkit::ParseCommandLine(kOptions, args, line, error)) return UsageError(error);
  for (const toolkit::GivenOption& option : line.options) {
    if (option.definition->id == kHelpOption) return Show(kHelp);
    return Show(std::string("picmake ") + PICMAKE_VERSION + "\n");
  }
  if (line.operands.empty()) return UsageError(toolkit::MissingOperand(line.operands));
  if (line.operands.size() > 1) return UsageError(toolkit::ExtraOperand(line.operands[1]));
  try {
    return Make(std::string(line.operands[0]));
  } catch (const std::bad_alloc&) {
    Report("out of memory");
    return kStatusFailed;
  }
}
