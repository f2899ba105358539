// picdump's command line: the mode, its options and the picture files named.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace picdump {

enum class DumpMode { kDrawing, kRecords, kEntry };

struct Options {
  DumpMode mode = DumpMode::kDrawing;
  bool json = false;
  bool svg = false;       // the drawing as an SVG picture
  bool png = false;       // the same picture as a PNG image
  bool yDown = false;     // --svg, --png: y grows downward (--y-axis=down)
  bool dxf = false;       // the drawing as a DXF file for CAD programs
  bool textconv = false;  // the drawing view without its file line (git's textconv)
  bool help = false;
  bool version = false;
  std::int16_t loadMode = 0;  // --entry: the load mode handed to every load
  std::int16_t rowCount = 0;  // --entry: the last table row in use before the first entry
  bool findBlock = false;     // --entry: whether --find-block was given
  std::int16_t blockNumber = 0;
  std::vector<std::string> files;  // as given, with or without ".pic"
};

// Parses ARGS (the arguments after the program name) into OPTIONS, as toolkit's
// ParseCommandLine reads a command line. FILE "-" (standard input) is taken by the drawing
// view and --svg only.
// With --help or --version among the options nothing else is checked. Returns false and
// sets ERROR to a one-line message (without the program name) on a usage error.
bool ParseArguments(const std::vector<std::string_view>& args, Options& options,
                    std::string& error);

// The text of --help and of --version, each ending in a line break.
std::string_view HelpText();
std::string VersionText();

}  // namespace picdump
