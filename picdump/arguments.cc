#include "picdump/arguments.h"

#include <charconv>
#include <limits>

#include "pictures/raster.h"
#include "toolkit/escape.h"

namespace picdump {
namespace {

// Reads VALUE as a decimal integer with an optional sign that lies within LOW to HIGH.
bool ParseWord(std::string_view value, int low, int high, std::int16_t& word) {
  std::string_view digits = value;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') return false;
  }
  int number = 0;
  auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (status != std::errc() || end != digits.data() + digits.size()) return false;
  if (number < low || number > high) return false;
  word = static_cast<std::int16_t>(number);
  return true;
}

// The options without a value, as given; their combination is checked after the parse.
struct Flags {
  bool help = false;
  bool version = false;
  bool json = false;
  bool svg = false;
  bool png = false;
  bool records = false;
  bool entry = false;
};

struct FlagOption {
  std::string_view name;
  std::string_view shortName;  // empty for none, which no option (two bytes or more) matches
  bool Flags::*flag;
};

constexpr FlagOption kFlagOptions[] = {
    {"--help", "-h", &Flags::help}, {"--version", "-V", &Flags::version},
    {"--json", "", &Flags::json},   {"--records", "", &Flags::records},
    {"--entry", "", &Flags::entry}, {"--svg", "", &Flags::svg},
    {"--png", "", &Flags::png},
};

// The one option that takes a word: the direction of y in the picture of --svg and --png.
constexpr std::string_view kYAxisOption = "--y-axis";

// The options with a whole-number value from LOW to HIGH; all of them need --entry.
struct NumberOption {
  std::string_view name;
  int low;
  int high;
  std::int16_t Options::*value;
  bool Options::*seen;  // set when the option is given; null for none
};

constexpr int kWordLow = std::numeric_limits<std::int16_t>::min();
constexpr int kWordHigh = std::numeric_limits<std::int16_t>::max();

constexpr NumberOption kNumberOptions[] = {
    {"--mode", kWordLow, kWordHigh, &Options::loadMode, nullptr},
    {"--row-count", 0, kWordHigh, &Options::rowCount, nullptr},
    {"--find-block", kWordLow, kWordHigh, &Options::blockNumber, &Options::findBlock},
};

const FlagOption* FindFlag(std::string_view arg) {
  for (const FlagOption& option : kFlagOptions) {
    if (arg == option.name || arg == option.shortName) return &option;
  }
  return nullptr;
}

const NumberOption* FindNumberOption(std::string_view name) {
  for (const NumberOption& option : kNumberOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// The value of the option NAME that ARGS[I] gives: what follows its "=", or else the next
// argument (I then moves on to it). False when there is neither.
bool TakeValue(const std::vector<std::string_view>& args, std::size_t& i, std::string_view name,
               std::string_view& value) {
  const std::string_view arg = args[i];
  if (name.size() < arg.size()) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (i + 1 < args.size()) {
    value = args[++i];
    return true;
  }
  return false;
}

}  // namespace

bool ParseArguments(const std::vector<std::string_view>& args, Options& options,
                    std::string& error) {
  options = Options{};
  Flags flags;
  std::string_view entryOnlyOption;
  bool yAxisGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
      options.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (const FlagOption* flag = FindFlag(arg)) {
      flags.*(flag->flag) = true;
      continue;
    }
    std::string_view name = arg.substr(0, arg.find('='));
    if (name == kYAxisOption) {
      std::string_view value;
      if (!TakeValue(args, i, name, value) || (value != "up" && value != "down")) {
        error = "option '--y-axis' needs 'up' or 'down'" +
                (value.empty() ? std::string() : ", not " + toolkit::TypedArgument(value));
        return false;
      }
      options.yDown = value == "down";
      yAxisGiven = true;
      continue;
    }
    const NumberOption* option = FindNumberOption(name);
    if (option == nullptr) {
      error = "unknown option " + toolkit::TypedArgument(arg);
      return false;
    }
    std::string_view value;
    if (!TakeValue(args, i, name, value)) {
      error = "option '" + std::string(name) + "' needs a value";
      return false;
    }
    if (!ParseWord(value, option->low, option->high, options.*(option->value))) {
      error = "option '" + std::string(name) + "' needs a whole number from " +
              std::to_string(option->low) + " to " + std::to_string(option->high) + ", not " +
              toolkit::TypedArgument(value);
      return false;
    }
    if (option->seen != nullptr) options.*(option->seen) = true;
    entryOnlyOption = option->name;
  }
  options.help = flags.help;
  options.version = flags.version;
  options.json = flags.json;
  options.svg = flags.svg;
  options.png = flags.png;
  if (options.help || options.version) return true;

  if (flags.svg && flags.png) {
    error = "--svg and --png cannot be combined";
    return false;
  }
  if ((flags.svg || flags.png) && (flags.json || flags.records || flags.entry)) {
    error = std::string(flags.svg ? "--svg" : "--png") +
            " pictures the drawing; it cannot be combined with --json, --records or --entry";
    return false;
  }
  if (flags.png && !pictures::CanRenderPng()) {
    error = "--png is not available: picdump was " + std::string(pictures::WhyNoPng());
    return false;
  }
  if (yAxisGiven && !flags.svg && !flags.png) {
    error = "option '--y-axis' needs --svg or --png";
    return false;
  }

  if (flags.records && flags.entry) {
    error = "--records and --entry cannot be combined";
    return false;
  }
  options.mode = flags.entry     ? DumpMode::kEntry
                 : flags.records ? DumpMode::kRecords
                                 : DumpMode::kDrawing;
  if (!flags.entry && !entryOnlyOption.empty()) {
    error = "option '" + std::string(entryOnlyOption) + "' needs --entry";
    return false;
  }
  if (options.files.empty()) {
    error = flags.entry ? "missing FILE (one or more entries)" : "missing FILE";
    return false;
  }
  if (!flags.entry && options.files.size() > 1) {
    error = "only one FILE may be given (--entry takes several)";
    return false;
  }
  // Entry numbers are 16-bit words counted from 1.
  if (options.files.size() > static_cast<std::size_t>(kWordHigh)) {
    error = "too many FILEs (at most " + std::to_string(kWordHigh) + ")";
    return false;
  }
  return true;
}

std::string_view HelpText() {
  return R"(Usage: picdump [--json] FILE
       picdump --svg|--png [--y-axis=up|down] FILE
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
  --records         the 16-byte records as the drawing loader walks them
  --entry           symbol-library entries laid into one table by LoadLibraryEntry,
                    one after the other, with the role of every row
Options:
  --mode M          load mode of --entry (default 0)
  --row-count R     last table row in use before the first entry (default 0)
  --find-block N    also show what FindChain returns for block N of each entry
  --y-axis=DIR      --svg, --png: 'up' (default: as drawings are drafted) or 'down' (as on a
                    screen)
  --json            write one JSON document instead of text
  -h, --help        show this help and exit
  -V, --version     show the version and exit

FILE names a picture file with or without ".pic"; letter case is ignored and a
backslash separates directories, as for drawcmp. Texts are shown in double quotes:
\\ is a backslash, \" a quotation mark, and \xHH a control byte (\x00 is NUL), a
byte above 0x7E, or a blank at the end of the text. picdump never creates or
changes a file.

Exit status: 0 when the dump was written, 1 when a file is missing or could not be
loaded, 2 on bad usage. See picdump(1).
)";
}

std::string VersionText() {
  return std::string("picdump ") + PICDUMP_VERSION + "\n";
}

}  // namespace picdump
