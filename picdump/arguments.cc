#include "picdump/arguments.h"

#include <charconv>
#include <limits>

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

struct NumberOption {
  std::string_view name;
  int low;
  int high;
};

constexpr int kWordLow = std::numeric_limits<std::int16_t>::min();
constexpr int kWordHigh = std::numeric_limits<std::int16_t>::max();
constexpr NumberOption kModeOption{"--mode", kWordLow, kWordHigh};
constexpr NumberOption kRowCountOption{"--row-count", 0, kWordHigh};
constexpr NumberOption kFindBlockOption{"--find-block", kWordLow, kWordHigh};

}  // namespace

bool ParseArguments(const std::vector<std::string_view>& args, Options& options,
                    std::string& error) {
  options = Options{};
  bool records = false;
  bool entry = false;
  std::string_view entryOnlyOption;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
      options.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "-V" || arg == "--version") {
      options.version = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--records") {
      records = true;
    } else if (arg == "--entry") {
      entry = true;
    } else {
      std::string_view name = arg.substr(0, arg.find('='));
      const NumberOption* option = nullptr;
      std::int16_t* target = nullptr;
      if (name == kModeOption.name) {
        option = &kModeOption;
        target = &options.loadMode;
      } else if (name == kRowCountOption.name) {
        option = &kRowCountOption;
        target = &options.rowCount;
      } else if (name == kFindBlockOption.name) {
        option = &kFindBlockOption;
        target = &options.blockNumber;
        options.findBlock = true;
      } else {
        error = "unknown option '" + std::string(arg) + "'";
        return false;
      }
      std::string_view value;
      if (name.size() < arg.size()) {
        value = arg.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = "option '" + std::string(name) + "' needs a value";
        return false;
      }
      if (!ParseWord(value, option->low, option->high, *target)) {
        error = "option '" + std::string(name) + "' needs a whole number from " +
                std::to_string(option->low) + " to " + std::to_string(option->high) + ", not '" +
                std::string(value) + "'";
        return false;
      }
      entryOnlyOption = option->name;
    }
  }
  if (options.help || options.version) return true;

  if (records && entry) {
    error = "--records and --entry cannot be combined";
    return false;
  }
  options.mode = entry ? DumpMode::kEntry : records ? DumpMode::kRecords : DumpMode::kDrawing;
  if (!entry && !entryOnlyOption.empty()) {
    error = "option '" + std::string(entryOnlyOption) + "' needs --entry";
    return false;
  }
  if (options.files.empty()) {
    error = entry ? "missing FILE (one or more entries)" : "missing FILE";
    return false;
  }
  if (!entry && options.files.size() > 1) {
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
       picdump --records [--json] FILE
       picdump --entry [--mode M] [--row-count R] [--find-block N] [--json] FILE...
Show what a picture file holds, as the picture-file library reads it.

Modes:
  (none)            the drawing as LoadDrawing loads it: the header values, and rows 1
                    to the element count with columns 0 to 8 and the text
  --records         the 16-byte records as the drawing loader walks them
  --entry           symbol-library entries laid into one table by LoadLibraryEntry,
                    one after the other, with the role of every row
Options:
  --mode M          load mode of --entry (default 0)
  --row-count R     last table row in use before the first entry (default 0)
  --find-block N    also show what FindChain returns for block N of each entry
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
