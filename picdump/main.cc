// picdump: shows what a picture file holds, as the picture-file library loads it. It never
// creates or changes a file. Exit status 0 when the dump was written, 1 when a file is
// missing or could not be loaded, 2 on bad usage.
//
// The picture files named are checked to exist before anything is loaded; the loads then
// run under the error trap exactly as drawcmp's do, and the dump is written to standard
// output in one write after every load has finished, so that any prompt of the trap comes
// before it.
#include <string>
#include <string_view>
#include <vector>

#include "errtrap/messages.h"
#include "errtrap/program.h"
#include "errtrap/run_time_error.h"
#include "picdump/arguments.h"
#include "picdump/drawing_dump.h"
#include "picdump/entry_layout.h"
#include "picdump/file_names.h"
#include "picdump/json_output.h"
#include "picdump/record_walk.h"
#include "picdump/text_output.h"
#include "piclib/library_state.h"
#include "platform/console.h"
#include "platform/error_output.h"
#include "platform/files.h"
#include "platform/program_start.h"

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;

// The program body runs through errtrap::RunProgram, which takes a plain function; these
// hand it the command line and take back whether it finished.
picdump::Options gOptions;
int gStatus = kStatusFailed;

void ReportFileProblem(std::string_view file, std::string_view problem) {
  std::string line = "picdump: ";
  line += file;
  line += ": ";
  line += problem;
  line += '\n';
  platform::WriteStandardError(line);
}

// Whether every FILE names an existing picture file; reports the first that does not.
bool FilesExist(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    bool exists = false;
    try {
      platform::PictureFileExists(picdump::DrawingName(file) + ".pic", exists);
    } catch (const errtrap::RunTimeError& error) {
      ReportFileProblem(file, errtrap::ErrorMessage(error.number));
      return false;
    }
    if (!exists) {
      ReportFileProblem(file, "no such picture file");
      return false;
    }
  }
  return true;
}

void DumpBody() {
  std::string out;
  if (gOptions.help) {
    out = picdump::HelpText();
  } else if (gOptions.version) {
    out = picdump::VersionText();
  } else {
    // A name the operator gives the error trap must not create a file either.
    piclib::Library().openExistingOnly = true;
    std::vector<std::string> names;
    for (const std::string& file : gOptions.files) names.push_back(picdump::DrawingName(file));
    switch (gOptions.mode) {
      case picdump::DumpMode::kDrawing: {
        picdump::DrawingDump dump;
        picdump::DumpDrawing(names.front(), dump);
        if (gOptions.json) {
          picdump::RenderDrawingJson(dump, out);
        } else {
          picdump::RenderDrawingText(dump, out);
        }
        break;
      }
      case picdump::DumpMode::kRecords: {
        picdump::RecordWalk walk;
        picdump::WalkRecords(names.front(), walk);
        if (gOptions.json) {
          picdump::RenderRecordsJson(walk, out);
        } else {
          picdump::RenderRecordsText(walk, out);
        }
        break;
      }
      case picdump::DumpMode::kEntry: {
        picdump::EntryLayout layout;
        picdump::LoadEntries(names, gOptions.loadMode, gOptions.rowCount, gOptions.findBlock,
                             gOptions.blockNumber, layout);
        if (gOptions.json) {
          picdump::RenderEntriesJson(layout, out);
        } else {
          picdump::RenderEntriesText(layout, out);
        }
        break;
      }
    }
  }
  if (gOptions.json) platform::StartConsole(platform::kStandardInput, platform::kStandardOutput);
  platform::ConsoleWrite(out);
  gStatus = kStatusDone;
}

}  // namespace

int main(int argc, char** argv) {
  platform::StartProgram();
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string error;
  if (!picdump::ParseArguments(args, gOptions, error)) {
    platform::WriteStandardError("picdump: " + error +
                                 "\nTry 'picdump --help' for more information.\n");
    return kStatusUsage;
  }
  if (!gOptions.help && !gOptions.version && !FilesExist(gOptions.files)) return kStatusFailed;
  // With --json, standard output holds the JSON alone: the console of the loads (the
  // trap's prompts, "Library Array Full") is standard error.
  platform::StartConsole(platform::kStandardInput,
                         gOptions.json ? platform::kStandardError : platform::kStandardOutput);
  // The trap or an error report may end the program inside the body; gStatus then stays 1.
  errtrap::RunProgram(DumpBody);
  return gStatus;
}
