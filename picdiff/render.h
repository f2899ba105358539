// picdiff's output formats: the table of --format names, what a format is handed, and the
// render functions, one set per format. A new format adds its enum value, its row of
// kFormats and a case in each function of render.cc.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare.h"
#include "piclib/reader.h"

namespace picdiff {

enum class Format : std::uint8_t { kText, kJson, kJsonl, kSvg, kHtml, kDxf, kPng };

struct FormatName {
  std::string_view name;  // as --format takes it
  Format format;
};
inline constexpr std::array<FormatName, 7> kFormats = {{
    {"text", Format::kText},
    {"json", Format::kJson},
    {"jsonl", Format::kJsonl},  // one JSON document per line: per pair, as each is written
    {"svg", Format::kSvg},      // one comparison of two files only
    {"html", Format::kHtml},
    {"dxf", Format::kDxf},  // one comparison of two files only
    {"png", Format::kPng},  // the svg picture as an image; only where the build renders PNG
}};

// Whether FORMAT can write a directory run.
inline bool WritesRuns(Format format) {
  return format != Format::kSvg && format != Format::kDxf && format != Format::kPng;
}

// A match mode as --match and the JSON output name it.
inline std::string_view MatchName(engine::MatchMode match) {
  return match == engine::MatchMode::kRows ? "rows" : "elements";
}

// One comparison of two drawings and the options it ran with.
struct Comparison {
  const piclib::Drawing* oldDrawing = nullptr;
  const piclib::Drawing* newDrawing = nullptr;
  engine::DiffOptions options;
  engine::DiffResult result;
};

// OLD compared with NEW under OPTIONS; the comparison points at both drawings, which must
// outlive it.
Comparison MakeComparison(const piclib::Drawing& oldDrawing, const piclib::Drawing& newDrawing,
                          const engine::DiffOptions& options);

struct Style {
  bool color = false;       // text: ANSI colours (red removed, green added)
  bool yDown = false;       // svg, html: y grows downward in the pictures (upward by default)
  bool sideBySide = false;  // svg, png: OLD and NEW side by side (over each other by default)
  bool brief = false;       // text: a pair that differs is one line, "Files OLD and NEW differ"
};

// The output for one comparison of two files.
void RenderComparison(Format format, const Comparison& comparison, const Style& style,
                      std::string& out);

// A directory run: the start, one entry per name in name order, the end.
struct RunStart {
  std::string oldDirectory;
  std::string newDirectory;
  bool recursive = false;
  engine::DiffOptions options;
  bool pairs = false;  // a run over a list of pairs (--pairs-from): no directories
};

enum class EntryStatus : std::uint8_t { kSame, kDifferent, kOnlyInOld, kOnlyInNew, kError };

struct RunEntry {
  std::string name;  // relative to the directories, as OLD spells it where it has it
  EntryStatus status = EntryStatus::kSame;
  std::string file;     // kOnlyInOld, kOnlyInNew: the path; kError: the file concerned
  std::string message;  // kError
  const Comparison* comparison = nullptr;  // kSame, kDifferent
  std::string oldName;                     // a run over pairs: the two names as the list gives them
  std::string newName;
};

// What the closing table of a run (the HTML report's) says about one entry.
struct RunLine {
  std::string name;
  EntryStatus status = EntryStatus::kSame;
  engine::Counts counts;  // kSame, kDifferent
  engine::Offset offset;  // kSame, kDifferent
  std::string message;    // kError
};

struct RunSummary {
  std::int64_t same = 0;
  std::int64_t different = 0;
  std::int64_t onlyInOld = 0;
  std::int64_t onlyInNew = 0;
  std::int64_t errors = 0;
  std::vector<RunLine> lines;  // every entry, in name order
};

void RenderRunStart(Format format, const RunStart& start, std::string& out);
// FIRST tells whether ENTRY is the run's first.
void RenderRunEntry(Format format, const RunStart& start, const RunEntry& entry, bool first,
                    const Style& style, std::string& out);
void RenderRunEnd(Format format, const RunStart& start, const RunSummary& summary,
                  std::string& out);

}  // namespace picdiff
