// picdump: shows what a picture file holds, as the picture-file library loads it. It never
// creates or changes a file. Exit status 0 when the dump was written, 1 when a file could not
// be found or read or the dump could not be written, 2 on bad usage (see run.h, picdump(1)).
#include <string>
#include <string_view>
#include <vector>

#include "picdump/arguments.h"
#include "picdump/run.h"
#include "platform/console.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  // A closed pipe on standard output comes back from the write as EPIPE, which the run
  // answers by ending quietly, whatever disposition of SIGPIPE the program was started with.
  platform::StartProgram(platform::BrokenPipe::kWriteFails);

  const std::vector<std::string_view> args(argv + 1, argv + argc);
  picdump::Options options;
  std::string error;
  if (!picdump::ParseArguments(args, options, error)) {
    picdump::ReportUsageError(error);
    return picdump::kStatusUsage;
  }
  // An image's bytes would only garble a terminal, as gzip refuses to write to one.
  platform::StartConsole(platform::kStandardInput, platform::kStandardOutput);
  if (options.png && platform::ConsoleOutputIsTerminal()) {
    picdump::ReportUsageError(
        "--png writes an image, not for a terminal; redirect standard "
        "output to a file");
    return picdump::kStatusUsage;
  }
  return picdump::Run(options);
}
