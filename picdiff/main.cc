// picdiff: compares two drawings, or the picture files of two directories, for scripts and
// CI jobs. Exit status 0 when they are the same, 1 when they differ, 2 on trouble (a file
// that could not be read, a failed write, bad usage). It never creates, changes or locks a
// file and never prompts.
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "picdiff/arguments.h"
#include "picdiff/run.h"
#include "platform/console.h"
#include "platform/error_output.h"
#include "platform/parallel.h"
#include "platform/program_start.h"
#include "platform/standard_input.h"
#include "toolkit/drawing_input.h"
#include "toolkit/options.h"
#include "toolkit/output.h"

namespace {

bool UseColor(const picdiff::Options& options) {
  if (options.format != picdiff::Format::kText) return false;
  switch (options.color) {
    case picdiff::ColorWhen::kAlways:
      return true;
    case picdiff::ColorWhen::kNever:
      return false;
    case picdiff::ColorWhen::kAuto:
      break;
  }
  // NO_COLOR set and not empty asks for no colour, unless --color=always asks for it.
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') return false;
  const char* term = std::getenv("TERM");
  return platform::ConsoleOutputIsTerminal() &&
         !(term != nullptr && std::string_view(term) == "dumb");
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe on standard output comes back from the write as EPIPE, which ends the run
  // quietly (below), whatever disposition of SIGPIPE the program was started with.
  platform::StartProgram(platform::BrokenPipe::kWriteFails);
  // A directory run compares pair after pair on each of its threads: the memory one pair
  // frees is kept for the next.
  platform::KeepFreedMemory();
  std::vector<std::string_view> args(argv + 1, argv + argc);
  picdiff::Options options;
  std::string error;
  if (!picdiff::ParseArguments(args, options, error)) {
    platform::WriteStandardError(toolkit::UsageMessage("picdiff", error));
    return picdiff::kStatusTrouble;
  }
  // The console tells whether standard output is a terminal (for --color=auto).
  platform::StartConsole(platform::kStandardInput, platform::kStandardOutput);
  // An image's bytes would only garble a terminal, as gzip refuses to write to one.
  if (options.format == picdiff::Format::kPng && platform::ConsoleOutputIsTerminal()) {
    platform::WriteStandardError(
        "picdiff: --format png writes an image, not for a terminal; redirect standard output "
        "to a file\n");
    return picdiff::kStatusTrouble;
  }
  picdiff::Sinks sinks;
  sinks.out = toolkit::WriteStandardOutput;
  sinks.err = [](std::string_view text) { platform::WriteStandardError(text); };
  sinks.in = [] { return platform::ReadStandardInput(toolkit::kLargestDrawingBytes); };
  try {
    if (options.help) {
      sinks.out(picdiff::HelpText());
      return picdiff::kStatusSame;
    }
    if (options.version) {
      sinks.out(picdiff::VersionText());
      return picdiff::kStatusSame;
    }
    picdiff::Style style;
    style.color = UseColor(options);
    style.yDown = options.yDown;
    style.sideBySide = options.sideBySide;
    style.brief = options.brief;
    return picdiff::RunComparison(options, style, sinks);
  } catch (const toolkit::OutputError& failure) {
    // A reader of the pipe that has gone wants no more output, and no message.
    if (!failure.brokenPipe()) {
      platform::WriteStandardError("picdiff: " + std::string(failure.what()) + "\n");
    }
    return picdiff::kStatusTrouble;
  } catch (const std::bad_alloc&) {
    platform::WriteStandardError("picdiff: out of memory\n");
    return picdiff::kStatusTrouble;
  } catch (const std::exception& failure) {
    // Trouble, with what it was.
    platform::WriteStandardError("picdiff: " + std::string(failure.what()) + "\n");
    return picdiff::kStatusTrouble;
  }
}
