#include "picdiff/arguments.h"

#include <charconv>

#include "pictures/raster.h"
#include "toolkit/escape.h"

namespace picdiff {
namespace {

constexpr int kLargestTolerance = 65535;
constexpr int kMostJobs = 1024;

enum class Takes : std::uint8_t { kNothing, kValue, kOptionalValue };

struct KnownOption {
  std::string_view longName;
  char shortName;  // 0 for none
  Takes takes;
};

constexpr KnownOption kKnownOptions[] = {
    {"match", 'm', Takes::kValue},       {"tolerance", 't', Takes::kValue},
    {"align", 'a', Takes::kNothing},     {"format", 'f', Takes::kValue},
    {"color", 0, Takes::kOptionalValue}, {"quiet", 'q', Takes::kNothing},
    {"recursive", 'r', Takes::kNothing}, {"jobs", 'j', Takes::kValue},
    {"help", 'h', Takes::kNothing},      {"version", 'V', Takes::kNothing},
    {"y-axis", 0, Takes::kValue},        {"view", 0, Takes::kValue},
};

bool ParseCount(std::string_view text, int low, int high, int& value) {
  int number = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || status != std::errc() || end != text.data() + text.size()) return false;
  if (number < low || number > high) return false;
  value = number;
  return true;
}

// Applies option KNOWN with VALUE (empty and absent for options without one).
bool Apply(const KnownOption& known, std::string_view value, bool hasValue, Options& options,
           std::string& error) {
  const std::string name = "--" + std::string(known.longName);
  auto invalid = [&](std::string_view expected) {
    error = "invalid argument " + toolkit::TypedArgument(value) + " for '" + name + "' (" +
            std::string(expected) + ")";
    return false;
  };
  if (known.longName == "match") {
    if (value == "rows") {
      options.diff.match = MatchMode::kRows;
    } else if (value == "elements") {
      options.diff.match = MatchMode::kElements;
    } else {
      return invalid("valid arguments are 'rows' and 'elements'");
    }
  } else if (known.longName == "tolerance") {
    int t = 0;
    if (!ParseCount(value, 0, kLargestTolerance, t)) {
      return invalid("a whole number from 0 to " + std::to_string(kLargestTolerance));
    }
    options.diff.tolerance = t;
  } else if (known.longName == "align") {
    options.diff.align = true;
  } else if (known.longName == "format") {
    std::string names;
    for (const FormatName& f : kFormats) {
      if (value == f.name && f.format == Format::kPng && !pictures::CanRenderPng()) {
        error = "--format png is not available: picdiff was " + std::string(pictures::WhyNoPng());
        return false;
      }
      if (value == f.name) {
        options.format = f.format;
        return true;
      }
      names += (names.empty() ? "'" : ", '") + std::string(f.name) + "'";
    }
    return invalid("valid arguments are " + names);
  } else if (known.longName == "color") {
    if (!hasValue || value == "auto") {
      options.color = ColorWhen::kAuto;
    } else if (value == "always") {
      options.color = ColorWhen::kAlways;
    } else if (value == "never") {
      options.color = ColorWhen::kNever;
    } else {
      return invalid("valid arguments are 'auto', 'always' and 'never'");
    }
  } else if (known.longName == "y-axis") {
    if (value != "up" && value != "down") return invalid("valid arguments are 'up' and 'down'");
    options.yDown = value == "down";
  } else if (known.longName == "view") {
    if (value != "overlay" && value != "side-by-side") {
      return invalid("valid arguments are 'overlay' and 'side-by-side'");
    }
    options.sideBySide = value == "side-by-side";
  } else if (known.longName == "quiet") {
    options.quiet = true;
  } else if (known.longName == "recursive") {
    options.recursive = true;
  } else if (known.longName == "jobs") {
    if (!ParseCount(value, 1, kMostJobs, options.jobs)) {
      return invalid("a whole number from 1 to " + std::to_string(kMostJobs));
    }
  } else if (known.longName == "help") {
    options.help = true;
  } else if (known.longName == "version") {
    options.version = true;
  }
  return true;
}

}  // namespace

bool ParseArguments(const std::vector<std::string_view>& args, Options& options,
                    std::string& error) {
  options = Options{};
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg.starts_with("--")) {
      const std::string_view body = arg.substr(2);
      const std::size_t equals = body.find('=');
      const std::string_view name = body.substr(0, equals);
      const KnownOption* known = nullptr;
      for (const KnownOption& s : kKnownOptions) {
        if (s.longName == name) known = &s;
      }
      if (known == nullptr) {
        error = "unrecognized option " + toolkit::TypedArgument(arg);
        return false;
      }
      const bool attached = equals != std::string_view::npos;
      std::string_view value = attached ? body.substr(equals + 1) : std::string_view();
      if (known->takes == Takes::kNothing && attached) {
        error = "option '--" + std::string(name) + "' doesn't allow an argument";
        return false;
      }
      if (known->takes == Takes::kValue && !attached) {
        if (i + 1 == args.size()) {
          error = "option '--" + std::string(name) + "' requires an argument";
          return false;
        }
        value = args[++i];
      }
      if (!Apply(*known, value, attached || known->takes == Takes::kValue, options, error)) {
        return false;
      }
    } else {
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const KnownOption* known = nullptr;
        for (const KnownOption& s : kKnownOptions) {
          if (s.shortName != 0 && s.shortName == arg[k]) known = &s;
        }
        if (known == nullptr) {
          error = "invalid option -- " + toolkit::TypedArgument(arg.substr(k, 1));
          return false;
        }
        std::string_view value;
        if (known->takes == Takes::kValue) {
          if (k + 1 < arg.size()) {
            value = arg.substr(k + 1);
          } else if (i + 1 < args.size()) {
            value = args[++i];
          } else {
            error = "option requires an argument -- " + toolkit::TypedArgument(arg.substr(k, 1));
            return false;
          }
          k = arg.size();
        }
        if (!Apply(*known, value, known->takes == Takes::kValue, options, error)) return false;
      }
    }
  }
  if (options.help || options.version) return true;
  if (operands.size() < 2) {
    error = operands.empty() ? "missing operand"
                             : "missing operand after " + toolkit::TypedArgument(operands[0]);
    return false;
  }
  if (operands.size() > 2) {
    error = "extra operand " + toolkit::TypedArgument(operands[2]);
    return false;
  }
  options.oldName = operands[0];
  options.newName = operands[1];
  return true;
}

std::string HelpText() {
  return R"(Usage: picdiff [OPTION]... OLD NEW
Compare two drawings element by element, or every picture file of two directories.

OLD and NEW name picture files, with or without ".pic"; a name that does not exist as
given is looked up as drawcmp does (letter case ignored, backslash as a separator).
When both are directories, the picture files found in both are compared.

  -m, --match=MODE      'elements' (default): pair elements regardless of row order;
                        'rows': pair row i of OLD with row i of NEW
  -t, --tolerance=T     let each coordinate of the same element differ by up to T
                        (default 0)
  -a, --align           find the translation of OLD that makes the most elements the
                        same, report it, and compare with it
  -f, --format=FORMAT   'text' (default), 'json', 'svg' (a picture of two files:
                        removed red, added green, changed both, same faded, each
                        difference framed and numbered by its line of the text
                        listing), 'png' (that picture as an image) or 'html' (a
                        self-contained report with the pictures of each pair)
      --view=VIEW       svg, png: 'overlay' (default: OLD over NEW) or 'side-by-side'
                        (OLD left, NEW right, at the same scale)
      --y-axis=DIR      'up' (default: as drawings are drafted) or 'down' (as on a
                        screen): the direction of y in the pictures
      --color[=WHEN]    colour the text: 'auto' (default: on a terminal), 'always',
                        'never'
  -q, --quiet           write nothing on standard output; only set the exit status
  -r, --recursive       compare the subdirectories of two directories too
  -j, --jobs=N          compare N pairs of a directory run at once (default: the
                        number of processors); the output is the same for every N
  -h, --help            show this help and exit
  -V, --version         show the version and exit

An element is a row's columns 0 to 7 and its text; its coordinates are columns 0
and 1, and columns 3 and 4 of the two-point kinds 1, 2, 5 and 9. picdiff never
creates, changes or locks a file. See picdiff(1) for the matching rules and the
JSON schema.

Exit status is 0 if the drawings are the same, 1 if they differ, 2 if trouble.
)";
}

std::string VersionText() {
  return std::string("picdiff ") + PICDIFF_VERSION + "\n";
}

}  // namespace picdiff
