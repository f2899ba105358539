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
  bool recursive = false;
  int jobs = 0;  // 0: as many as there are processors
  bool help = false;
  bool version = false;
  std::string oldName;  // the operands as given
  std::string newName;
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
