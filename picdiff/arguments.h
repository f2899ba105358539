// picdiff's command line, as GNU diff and cmp take theirs: options (long ones with "=" or
// the next argument as their value, short ones bundled), "--" to end them, two operands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/compare.h"
#include "picdiff/render.h"

namespace picdiff {

enum class ColorWhen : std::uint8_t { kAuto, kAlways, kNever };

struct Options {
  engine::DiffOptions diff;
  Format format = Format::kText;
  ColorWhen color = ColorWhen::kAuto;
  bool yDown = false;       // --y-axis=down
  bool sideBySide = false;  // --view=side-by-side
  bool quiet = false;
  bool allowShort = false;  // compare files that hold fewer records than their headers say
  bool brief = false;       // -s: "Files OLD and NEW differ" for each pair that differs, as diff -q
  bool recursive = false;
  int jobs = 0;  // 0: as many as there are processors
  bool help = false;
  bool version = false;
  std::string oldName;  // the operands as given
  std::string newName;
  std::vector<std::string> labels;  // --label: shown for OLD, then NEW, instead of their names
  // --git-driver: the run is git's external diff (GIT_EXTERNAL_DIFF, diff.<driver>.command).
  // Its operands are git's: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE, two
  // more for a rename (NEW-PATH and git's note), or PATH alone for an unmerged path; OLDNAME
  // and NEWNAME are then the two files and LABELS the paths.
  bool gitDriver = false;
  // --pairs-from: the file (standard input for "-") that lists the pairs to compare, two
  // names a line separated by blanks, or with -0 each name ended by a NUL byte.
  std::string pairsFrom;
  bool nulSeparated = false;
  bool unmerged = false;  // --git-driver with PATH alone: oldName is the path
};

// Parses ARGS (the arguments after the program name) into OPTIONS. Options may stand
// anywhere before "--". With --help or --version nothing else is checked. Returns false and
// sets ERROR to a one-line message (without the program name) on a usage error.
bool ParseArguments(const std::vector<std::string_view>& args, Options& options,
                    std::string& error);

// The texts of --help and --version, each ending in a line break.
std::string HelpText();
std::string VersionText();

}  // namespace picdiff
