/*
 * Turns the words of the command line into Options in two passes. toolkit::ParseCommandLine first
 * splits them by kOptionTable, and Apply records each option in the order given. Only then does
 * ParseArguments judge the combinations and derive the mode, so options may stand in any order.
 * Flags holds what these later checks need. The first check that fails sets the error and returns
 * false, with the options perhaps partly filled.
 */
#include "picdump/arguments.h"

#include <limits>

#include "pictures/raster.h"
#include "toolkit/drawing_input.h"
#include "toolkit/options.h"

namespace picdump {
namespace {

// These numbers link the rows of kOptionTable to the cases of Apply. An id without a case there
// would be accepted and have no effect, so a new option needs its place in all three, and in
// HelpText.
enum OptionId : int {
  kHelp,
  kVersion,
  kJson,
  kSvg,
  kPng,
  kDxf,
  kRecords,
  kEntry,
  kYAxis,
  kLoadMode,
  kRowCount,
  kFindBlock,
  kTextconv,
};

using toolkit::Takes;

// A 0 in the second place means that the option has no short letter.
constexpr toolkit::OptionSpec kOptionTable[] = {
    {"help", 'h', Takes::kNothing, kHelp},       {"version", 'V', Takes::kNothing, kVersion},
    {"json", 0, Takes::kNothing, kJson},         {"svg", 0, Takes::kNothing, kSvg},
    {"png", 0, Takes::kNothing, kPng},           {"dxf", 0, Takes::kNothing, kDxf},
    {"records", 0, Takes::kNothing, kRecords},   {"entry", 0, Takes::kNothing, kEntry},
    {"y-axis", 0, Takes::kValue, kYAxis},        {"mode", 0, Takes::kValue, kLoadMode},
    {"row-count", 0, Takes::kValue, kRowCount},  {"find-block", 0, Takes::kValue, kFindBlock},
    {"textconv", 0, Takes::kNothing, kTextconv},
};

// The range of the 16-bit fields in Options, -32768 to 32767; a number outside it is refused, not
// cut down to fit.
constexpr std::int16_t kWordLow = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t kWordHigh = std::numeric_limits<std::int16_t>::max();

// The options without a value, as given; their combination is checked after the parse.
struct Flags {
  bool json = false;
  bool svg = false;
  bool png = false;
  bool dxf = false;
  bool records = false;
  bool entry = false;
  // Set for either direction, because "up" leaves yDown at its default and could not be told from
  // an option never given.
  bool yAxis = false;
  bool textconv = false;
  std::string entryOnlyOption;  // the last option given that needs --entry
};

// Records one option and checks its value by itself. A repeated option overwrites the earlier one,
// so the last wins.
bool Apply(const toolkit::GivenOption& given, Options& options, Flags& flags, std::string& error) {
  switch (given.definition->id) {
    case kHelp:
      options.help = true;
      return true;
    case kVersion:
      options.version = true;
      return true;
    case kJson:
      flags.json = true;
      return true;
    case kSvg:
      flags.svg = true;
      return true;
    case kPng:
      flags.png = true;
      return true;
    case kDxf:
      flags.dxf = true;
      return true;
    case kRecords:
      flags.records = true;
      return true;
    case kEntry:
      flags.entry = true;
      return true;
    case kTextconv:
      flags.textconv = true;
      return true;
    case kYAxis:
      if (given.value != "up" && given.value != "down") {
        error = toolkit::InvalidArgument(given, "valid arguments are 'up' and 'down'");
        return false;
      }
      options.yDown = given.value == "down";
      flags.yAxis = true;
      return true;
    case kLoadMode:
      // The name is kept because the value cannot show that the option was given: "--mode 0"
      // equals the default, yet still needs --entry.
      flags.entryOnlyOption = toolkit::OptionName(*given.definition);
      return toolkit::ParseNumberArgument(given, kWordLow, kWordHigh, options.loadMode, error);
    case kRowCount:
      flags.entryOnlyOption = toolkit::OptionName(*given.definition);
      // The literal 0 is an int and the other bound a 16-bit word, so the type is named here. A
      // count below 0 is refused.
      return toolkit::ParseNumberArgument<std::int16_t>(given, 0, kWordHigh, options.rowCount,
                                                        error);
    case kFindBlock:
      flags.entryOnlyOption = toolkit::OptionName(*given.definition);
      // Every 16-bit number, 0 and -1 included, is a block that can be asked for, so a separate
      // flag tells whether one was.
      options.findBlock = true;
      return toolkit::ParseNumberArgument(given, kWordLow, kWordHigh, options.blockNumber, error);
  }
  return true;
}

}  // namespace

bool ParseArguments(const std::vector<std::string_view>& args, Options& options,
                    std::string& error) {
  // A reused object must not carry over earlier settings, nor have new files added behind old
  // ones.
  options = Options{};
  toolkit::CommandLine line;
  if (!toolkit::ParseCommandLine(kOptionTable, args, line, error)) return false;
  Flags flags;
  // This runs before the test for --help, so a bad value such as "--mode=one" is an error even
  // beside --help.
  for (const toolkit::GivenOption& given : line.options) {
    if (!Apply(given, options, flags, error)) return false;
  }
  // The operands are copied into strings, so the file names do not depend on the caller's
  // arguments staying alive.
  for (std::string_view operand : line.operands) options.files.emplace_back(operand);
  options.json = flags.json;
  options.svg = flags.svg;
  options.png = flags.png;
  options.dxf = flags.dxf;
  // Leaves before the combination checks and the need for a FILE. The mode and textconv are set
  // further down and keep their defaults here.
  if (options.help || options.version) return true;

  // The order of the checks decides which message is seen: "--svg --png --json" is reported as
  // --svg with --png.
  if (flags.svg && flags.png) {
    error = "--svg and --png cannot be combined";
    return false;
  }
  if (flags.dxf && (flags.svg || flags.png || flags.json || flags.records || flags.entry)) {
    error =
        "--dxf writes the drawing for CAD programs; it cannot be combined with --svg, --png, "
        "--json, --records or --entry";
    return false;
  }
  // At most one of the two pictures can be set by now, so testing svg is enough to name the right
  // option.
  if ((flags.svg || flags.png) && (flags.json || flags.records || flags.entry)) {
    error = std::string(flags.svg ? "--svg" : "--png") +
            " pictures the drawing; it cannot be combined with --json, --records or --entry";
    return false;
  }
  if (flags.png && !pictures::CanRenderPng()) {
    error = "--png is not available: " + pictures::WhyNoPng();
    return false;
  }
  if (flags.yAxis && !flags.svg && !flags.png) {
    error = "option '--y-axis' needs --svg or --png";
    return false;
  }

  // With this pair ruled out, the choice of mode below never has to rank one above the other.
  if (flags.records && flags.entry) {
    error = "--records and --entry cannot be combined";
    return false;
  }
  if (flags.textconv &&
      (flags.svg || flags.png || flags.dxf || flags.json || flags.records || flags.entry)) {
    error = "--textconv is the text of the drawing; it cannot be combined with another mode";
    return false;
  }
  options.textconv = flags.textconv;
  // The pictures, DXF and textconv have no mode of their own: they stay with kDrawing and are told
  // apart by their flags.
  options.mode = flags.entry     ? DumpMode::kEntry
                 : flags.records ? DumpMode::kRecords
                                 : DumpMode::kDrawing;
  // With several such options the last one is named: "--mode 1 --row-count 5 A" complains about
  // --row-count.
  if (!flags.entry && !flags.entryOnlyOption.empty()) {
    error = "option '" + flags.entryOnlyOption + "' needs --entry";
    return false;
  }
  if (line.operands.empty()) {
    error = toolkit::MissingOperand(line.operands);
    return false;
  }
  // Operand 1 is the first one too many, so "A B" names 'B'.
  if (!flags.entry && line.operands.size() > 1) {
    error = toolkit::ExtraOperand(line.operands[1]) + " (only --entry takes several FILEs)";
    return false;
  }
  // A "-" is refused at any place in the list, so "--entry A -" fails as well.
  if (flags.records || flags.entry) {
    for (std::string_view operand : line.operands) {
      if (operand == toolkit::kStandardInputName) {
        error = "standard input ('-') is read as a drawing: not with --records or --entry";
        return false;
      }
    }
  }
  // Entry numbers are 16-bit words counted from 1.
  if (options.files.size() > static_cast<std::size_t>(kWordHigh)) {
    // 32767 files pass and 32768 do not. Only --entry can come this far with more than one.
    error = "too many FILEs (at most " + std::to_string(kWordHigh) + ")";
    return false;
  }
  return true;
}

// The raw string prints backslashes and quotation marks as they stand here. The view points to a
// literal and stays valid for the whole run.
std::string_view HelpText() {
  return R"(Usage: picdump [--json | --textconv] FILE
       picdump --svg|--png [--y-axis=up|down] FILE
       picdump --dxf FILE
       picdump --records [--json] FILE
       picdump --entry [--mode M] [--row-count R] [--find-block N] [--json] FILE...
Show what a picture file holds, as the picture-file library reads it.

Modes:
  (none)            the drawing as LoadDrawing loads it: the header values, and rows 1
                    to the element count with columns 0 to 8 and the text
  --svg             the drawing as an SVG picture: every element at its first point,
                    the two-point kinds 1, 2, 5 and 9 a segment to their second point,
                    kinds 4 and 100 their text, every other kind a small marker
  --png             the same picture as a PNG image (where picdump is built with
                    librsvg)
  --dxf             the drawing as a DXF file (release 12, y up) that CAD programs
                    open, drawn as --svg draws it: LINE, TEXT and POINT entities on one
                    layer per kind, KIND-0 to KIND-255
  --records         the 16-byte records as the drawing loader walks them
  --entry           symbol-library entries laid into one table by LoadLibraryEntry,
                    one after the other, with the role of every row
Options:
  --mode M          load mode of --entry (default 0)
  --row-count R     last table row in use before the first entry (default 0)
  --find-block N    also show what FindChain returns for block N of each entry
  --y-axis=DIR      --svg, --png: 'up' (default: as drawings are drafted) or 'down'
                    (as on a screen)
  --json            write one JSON document instead of text
  --textconv        the drawing's text without its file line, for git's
                    diff.<driver>.textconv (git names the file itself)
  -h, --help        show this help and exit
  -V, --version     show the version and exit

FILE names a picture file with or without ".pic"; letter case is ignored and a
backslash separates directories, as for drawcmp. "-" is standard input and
/dev/null an empty drawing. Texts are shown in double quotes:
\\ is a backslash, \" a quotation mark, and \xHH a control byte (\x00 is NUL), a
byte above 0x7E, or a blank at the end of the text. picdump never creates or
changes a file.

Exit status: 0 when the dump was written, 1 when a file is missing or could not be
loaded, 2 on bad usage. See picdump(1).
)";
}

// Starting from a std::string makes the additions join text.
std::string VersionText() {
  return std::string("picdump ") + PICDUMP_VERSION + "\n";
}

}  // namespace picdump
