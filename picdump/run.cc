// picdump's run: finds the files, reads them through the reader and renders the dump.
#include "picdump/run.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "picdump/entry_layout.h"
#include "picdump/file_names.h"
#include "picdump/json_output.h"
#include "picdump/text_output.h"
#include "piclib/reader.h"
#include "piclib/record_walk.h"
#include "pictures/dxf.h"
#include "pictures/raster.h"
#include "pictures/svg.h"
#include "platform/error_output.h"
#include "platform/standard_input.h"
#include "toolkit/drawing_input.h"
#include "toolkit/escape.h"
#include "toolkit/options.h"
#include "toolkit/output.h"
#include "toolkit/read_problem.h"

namespace picdump {
namespace {

// Adds the program's name and the line end, so callers pass the bare message.
void ReportProblem(const std::string& text) {
  platform::WriteStandardError("picdump: " + text + "\n");
}

// The order of the tests settles which output wins if several options are set: DXF, then a
// picture, JSON, textconv, and plain text when none is set.
void DumpDrawing(const piclib::Drawing& drawing, const Options& options, toolkit::Output& out) {
  if (options.dxf) {
    pictures::AppendDrawingDxf(out.Text(), drawing, [&] { out.Pass(); });
  } else if (options.svg || options.png) {
    pictures::PictureOptions picture;
    picture.y = options.yDown ? pictures::YDirection::kDown : pictures::YDirection::kUp;
    if (options.svg) {
      pictures::AppendDrawingSvg(out.Text(), drawing, picture);
    } else {
      // Set for PNG alone, after the SVG branch has been left, so it does not alter what --svg
      // writes.
      picture.strokesInUnits = true;
      // The SVG is only a step towards the image. It is built in a string of its own because
      // out.Text() must receive nothing but the PNG bytes.
      std::string svg;
      pictures::AppendDrawingSvg(svg, drawing, picture);
      pictures::AppendPng(out.Text(), svg);
    }
  } else if (options.json) {
    RenderDrawingJson(drawing, out);
  } else if (options.textconv) {
    RenderDrawingTextConv(drawing, out);
  } else {
    RenderDrawingText(drawing, out);
  }
}

// The records go out as they are walked: at most one record is held at a time.
void DumpRecords(const std::string& path, bool json, toolkit::Output& out) {
  // The header is the first record walked, so the head comes out before any record line. The
  // counts and the way the walk ended are known only when WalkRecords returns, so the end part is
  // written after it.
  const piclib::RecordWalk walk =
      piclib::WalkRecords(path, [&](const piclib::WalkedRecord& record) {
        std::string& text = out.Text();
        if (record.role == piclib::RecordRole::kHeader) {
          // The header record is used twice: decoded here for the head, then appended below like
          // the other records.
          piclib::PicHeader header;
          piclib::DecodeHeader(record.record, header);
          if (json) {
            AppendRecordsHeadJson(path, piclib::DrawingHeaderOf(record.record), text);
          } else {
            AppendRecordsHeadText(path, header, text);
          }
        }
        if (json) {
          AppendRecordJson(record, text);
        } else {
          AppendRecordText(record, text);
        }
        out.Pass();
      });
  if (json) {
    AppendRecordsEndJson(walk, out.Text());
  } else {
    AppendRecordsEndText(walk, out.Text());
  }
}

// The line LoadLibraryEntry prints for a refused entry comes before the data; with --json it
// goes to standard error, so that standard output holds the JSON alone.
void DumpEntries(const Options& options, const std::vector<EntryFile>& files,
                 toolkit::Output& out) {
  // All entries are loaded before any text is produced, which is what lets the lines for refused
  // entries come ahead of the data.
  EntryLayout layout;
  LoadEntries(files, options.loadMode, options.rowCount, options.findBlock, options.blockNumber,
              layout);
  constexpr std::string_view kArrayFull = "Library Array Full\n";
  // One line for each refused entry: two refusals print it twice.
  for (const LoadedEntry& entry : layout.entries) {
    if (!entry.refused) continue;
    if (options.json) {
      platform::WriteStandardError(kArrayFull);
    } else {
      out.Text() += kArrayFull;
    }
  }
  if (options.json) {
    RenderEntriesJson(layout, out);
  } else {
    RenderEntriesText(layout, out);
  }
}

// Help comes before version, and both return before a file is looked for. The other paths use the
// first of options.files, which must therefore not be empty.
void Dump(const Options& options, toolkit::Output& out) {
  if (options.help) {
    out.Text() += HelpText();
    return;
  }
  if (options.version) {
    out.Text() += VersionText();
    return;
  }
  if (options.mode == DumpMode::kDrawing) {
    toolkit::StandardInput input(
        [] { return platform::ReadStandardInput(toolkit::kLargestDrawingBytes); });
    DumpDrawing(toolkit::ReadNamedDrawing(options.files.front(), &input), options, out);
    return;
  }
  // Every path is resolved before the first dump begins, so a missing second file ends the run
  // with no output from the first.
  std::vector<EntryFile> files;
  for (const std::string& file : options.files)
    files.push_back({DrawingName(file), piclib::FindPictureFile(file)});
  switch (options.mode) {
    // Drawings have already returned above; the case is here so that the switch names each mode.
    case DumpMode::kDrawing:
      break;
    case DumpMode::kRecords:
      DumpRecords(files.front().path, options.json, out);
      break;
    case DumpMode::kEntry:
      DumpEntries(options, files, out);
      break;
  }
}

}  // namespace

// The more specific handlers must stay ahead of std::exception, which would otherwise catch
// std::bad_alloc too. Failures leave as exceptions from any depth and become a status here.
int Run(const Options& options) {
  toolkit::Output out(toolkit::WriteStandardOutput);
  try {
    Dump(options, out);
    // Inside the try block, so that a failure to write the last of the output is also reported and
    // turns the status into kStatusFailed.
    out.Finish();
  } catch (const piclib::ReadError& error) {
    ReportProblem(toolkit::ReadProblem(error));
    return kStatusFailed;
  } catch (const toolkit::OutputError& error) {
    // A reader that has gone wants no more output, and no message (see picdump(1)).
    if (!error.brokenPipe()) ReportProblem(error.what());
    return kStatusFailed;
  } catch (const std::bad_alloc&) {
    ReportProblem("out of memory");
    return kStatusFailed;
  } catch (const std::exception& error) {
    ReportProblem(error.what());
    return kStatusFailed;
  }
  return kStatusDone;
}

// Only writes the message; choosing the exit status is left to the caller.
void ReportUsageError(const std::string& error) {
  platform::WriteStandardError(toolkit::UsageMessage("picdump", error));
}

}  // namespace picdump
