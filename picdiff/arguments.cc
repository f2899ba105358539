/*
 * Turns the command line of picdiff into an Options value and supplies its help and version texts.
 * ParseArguments has the toolkit split the arguments by kOptionTable, then hands the options in
 * the order given to Apply, which checks one value at a time. Rules that involve several options
 * or the operands come after that, because they need the final settings. A refusal is a return of
 * false with the message in error, and the options may be partly filled by then. Operands are
 * taken in one of three ways: git's argument list, none at all with a list of pairs, or exactly
 * OLD and NEW.
 */
#include "picdiff/arguments.h"

#include "pictures/raster.h"
#include "toolkit/drawing_input.h"
#include "toolkit/options.h"

namespace picdiff {
namespace {

constexpr int kLargestTolerance = 65535;
constexpr int kMostJobs = 1024;

// The ids tie a row of kOptionTable to a case in Apply, which goes by name, so their order is
// free. A new option needs all three; with the case forgotten, Apply would accept the option and
// do nothing.
enum OptionId : int {
  kMatch,
  kTolerance,
  kAlign,
  kFormat,
  kColor,
  kYAxis,
  kView,
  kQuiet,
  kRecursive,
  kJobs,
  kHelp,
  kVersion,
  kLabel,
  kBrief,
  kGitDriver,
  kAllowShort,
  kPairsFrom,
  kNul,
};

using toolkit::Takes;

// A 0 in the second column means that the option has no short letter, while the '0' of "null" is
// the character, which makes it -0. The help text is kept by hand and has to follow changes here.
constexpr toolkit::OptionSpec kOptionTable[] = {
    {"match", 'm', Takes::kValue, kMatch},
    {"tolerance", 't', Takes::kValue, kTolerance},
    {"align", 'a', Takes::kNothing, kAlign},
    {"format", 'f', Takes::kValue, kFormat},
    {"color", 0, Takes::kOptionalValue, kColor},
    {"quiet", 'q', Takes::kNothing, kQuiet},
    {"recursive", 'r', Takes::kNothing, kRecursive},
    {"jobs", 'j', Takes::kValue, kJobs},
    {"help", 'h', Takes::kNothing, kHelp},
    {"version", 'V', Takes::kNothing, kVersion},
    {"y-axis", 0, Takes::kValue, kYAxis},
    {"view", 0, Takes::kValue, kView},
    {"label", 'L', Takes::kValue, kLabel},
    {"brief", 's', Takes::kNothing, kBrief},
    {"git-driver", 0, Takes::kNothing, kGitDriver},
    {"allow-short", 0, Takes::kNothing, kAllowShort},
    {"pairs-from", 0, Takes::kValue, kPairsFrom},
    {"null", '0', Takes::kNothing, kNul},
};

// Applies the option GIVEN to OPTIONS.
bool Apply(const toolkit::GivenOption& given, Options& options, std::string& error) {
  const std::string_view value = given.value;
  // Returns false so that a case can set the message and leave in one statement.
  auto invalid = [&](std::string_view expected) {
    error = toolkit::InvalidArgument(given, expected);
    return false;
  };
  switch (given.definition->id) {
    case kMatch:
      if (value == "rows") {
        options.diff.match = engine::MatchMode::kRows;
      } else if (value == "elements") {
        options.diff.match = engine::MatchMode::kElements;
      } else {
        return invalid("valid arguments are 'rows' and 'elements'");
      }
      return true;
    case kTolerance:
      return toolkit::ParseNumberArgument(given, 0, kLargestTolerance, options.diff.tolerance,
                                          error);
    case kAlign:
      options.diff.align = true;
      return true;
    case kFormat: {
      // Collects the names while the search runs, for the message if none matches, as in 'text',
      // 'json'. The PNG test stands before the plain match, so a build that cannot draw PNG gives
      // its reason instead of accepting the format.
      std::string names;
      for (const FormatName& f : kFormats) {
        if (value == f.name && f.format == Format::kPng && !pictures::CanRenderPng()) {
          error = "--format png is not available: " + pictures::WhyNoPng();
          return false;
        }
        if (value == f.name) {
          options.format = f.format;
          return true;
        }
        names += (names.empty() ? "'" : ", '") + std::string(f.name) + "'";
      }
      return invalid("valid arguments are " + names);
    }
    case kColor:
      // hasValue tells a bare --color, which means auto, from --color= with an empty value, which
      // matches no name and is refused.
      if (!given.hasValue || value == "auto") {
        options.color = ColorWhen::kAuto;
      } else if (value == "always") {
        options.color = ColorWhen::kAlways;
      } else if (value == "never") {
        options.color = ColorWhen::kNever;
      } else {
        return invalid("valid arguments are 'auto', 'always' and 'never'");
      }
      return true;
    case kYAxis:
      if (value != "up" && value != "down") return invalid("valid arguments are 'up' and 'down'");
      options.yDown = value == "down";
      return true;
    case kView:
      if (value != "overlay" && value != "side-by-side") {
        return invalid("valid arguments are 'overlay' and 'side-by-side'");
      }
      options.sideBySide = value == "side-by-side";
      return true;
    case kQuiet:
      options.quiet = true;
      return true;
    case kRecursive:
      options.recursive = true;
      return true;
    case kJobs:
      return toolkit::ParseNumberArgument(given, 1, kMostJobs, options.jobs, error);
    case kHelp:
      options.help = true;
      return true;
    case kVersion:
      options.version = true;
      return true;
    case kLabel:
      // The first label is for OLD and the second for NEW, so a third has no file to belong to.
      if (options.labels.size() == 2) {
        error = "too many file label options";
        return false;
      }
      options.labels.emplace_back(value);
      return true;
    case kBrief:
      options.brief = true;
      return true;
    case kGitDriver:
      options.gitDriver = true;
      return true;
    case kAllowShort:
      options.allowShort = true;
      return true;
    case kPairsFrom:
      options.pairsFrom = value;
      return true;
    case kNul:
      options.nulSeparated = true;
      return true;
  }
  return true;
}

// git's operands of an external diff: PATH alone (an unmerged path); PATH OLD-FILE OLD-HEX
// OLD-MODE NEW-FILE NEW-HEX NEW-MODE; the same and NEW-PATH and a note for a rename or copy.
// A side that git has not (an added or deleted file) is /dev/null, which keeps that name.
bool TakeGitOperands(const std::vector<std::string_view>& operands, Options& options,
                     std::string& error) {
  const std::size_t count = operands.size();
  // Checked before any indexing, since the code below reads operands 1 and 4, and operand 7 when
  // there are nine.
  if (count != 1 && count != 7 && count != 9) {
    error = "--git-driver takes git's 1, 7 or 9 arguments, not " + std::to_string(count);
    return false;
  }
  if (!options.labels.empty()) {
    error = "--git-driver labels the files with git's paths; it takes no --label";
    return false;
  }
  options.oldName = operands[0];
  if (count == 1) {
    // An unmerged path has no two files to compare: oldName holds the path and newName stays
    // empty.
    options.unmerged = true;
    return true;
  }
  options.oldName = operands[1];
  options.newName = operands[4];
  const std::string_view oldPath = operands[0];
  const std::string_view newPath = count == 9 ? operands[7] : oldPath;
  // The files git passes may be temporary copies, so the path is shown in their place. For an
  // added file the old side is /dev/null and keeps that name, while the new side shows the path.
  auto label = [](std::string_view file, std::string_view path) {
    return std::string(file == toolkit::kNullDevice ? file : path);
  };
  options.labels = {label(operands[1], oldPath), label(operands[4], newPath)};
  return true;
}

}  // namespace

bool ParseArguments(const std::vector<std::string_view>& args, Options& options,
                    std::string& error) {
  // Starts from the defaults, so nothing of an earlier parse stays in OPTIONS.
  options = Options{};
  toolkit::CommandLine line;
  if (!toolkit::ParseCommandLine(kOptionTable, args, line, error)) return false;
  for (const toolkit::GivenOption& given : line.options) {
    if (!Apply(given, options, error)) return false;
  }
  // Leaves before the operand checks, so --help works without OLD and NEW. The options have all
  // been applied by now, so a bad value beside --help is still an error.
  if (options.help || options.version) return true;
  const std::vector<std::string_view>& operands = line.operands;
  if (options.brief && options.format != Format::kText) {
    // The format's number serves as the index into kFormats, so that table has to list the formats
    // in the order of the Format enumeration, or the message names the wrong one.
    error = "--brief lists pairs as text; it cannot be combined with --format=" +
            std::string(kFormats[static_cast<std::size_t>(options.format)].name);
    return false;
  }
  // Has to come before the check for two operands, since git passes 1, 7 or 9.
  if (options.gitDriver) return TakeGitOperands(operands, options, error);
  if (!options.pairsFrom.empty()) {
    // The names come from the list, so an operand would have no role. Of the formats only text,
    // json and jsonl pass; the picture formats and html are refused.
    if (!operands.empty()) {
      error = toolkit::ExtraOperand(operands[0]) + " (--pairs-from lists the pairs)";
      return false;
    }
    if (options.format != Format::kText && options.format != Format::kJson &&
        options.format != Format::kJsonl) {
      error = "--pairs-from writes --format text, json or jsonl";
      return false;
    }
    if (!options.labels.empty()) {
      error = "--label names two files; it cannot label the pairs of a list";
      return false;
    }
    return true;
  }
  // Reached only without --pairs-from, as that branch has returned by now, so -0 has no names to
  // separate.
  if (options.nulSeparated) {
    error = "-0 separates the names of --pairs-from";
    return false;
  }
  if (operands.size() < 2) {
    error = toolkit::MissingOperand(operands);
    return false;
  }
  if (operands.size() > 2) {
    // Names the first operand too many: with A B C D the message is about C.
    error = toolkit::ExtraOperand(operands[2]);
    return false;
  }
  options.oldName = operands[0];
  options.newName = operands[1];
  return true;
}

std::string HelpText() {
  // The text begins right behind the opening parenthesis, so no blank line is printed first. A
  // closing parenthesis directly followed by a double quote would end the literal, so the text
  // must not contain that pair.
  return R"(Usage: picdiff [OPTION]... OLD NEW
Compare two drawings element by element, or every picture file of two directories.

OLD and NEW name picture files, with or without ".pic"; a name that does not exist as
given is looked up as drawcmp does (letter case ignored, backslash as a separator).
"-" is standard input and /dev/null an empty drawing. When both are directories,
the picture files found in both are compared.

  -m, --match=MODE      'elements' (default): pair elements regardless of row order;
                        'rows': pair row i of OLD with row i of NEW
  -t, --tolerance=T     let each coordinate of the same element differ by up to T
                        (default 0)
  -a, --align           find the translation of OLD that makes the most elements the
                        same, report it, and compare with it
  -f, --format=FORMAT   'text' (default), 'json', 'jsonl' (JSON Lines: a document for
                        each pair, written as it is done), 'svg' (a picture of two
                        files: removed red, added green, changed both, same faded,
                        each difference framed and numbered by its line of the
                        text listing), 'png' (that picture as an image), 'dxf' (the
                        same picture for a CAD program, a layer for each of SAME,
                        REMOVED, ADDED, CHANGED-OLD and CHANGED-NEW) or 'html' (a
                        self-contained report with the pictures of each pair)
      --view=VIEW       svg, png: 'overlay' (default: OLD over NEW) or 'side-by-side'
                        (OLD left, NEW right, at the same scale)
      --y-axis=DIR      'up' (default: as drawings are drafted) or 'down' (as on a
                        screen): the direction of y in the pictures
      --color[=WHEN]    colour the text: 'auto' (default: on a terminal), 'always',
                        'never'
      --allow-short     compare a file that holds fewer records than its header
                        gives (the missing records read as zeros) instead of
                        refusing it as trouble
  -q, --quiet           write nothing on standard output; only set the exit status
  -s, --brief           list only the pairs that differ, in diff -q's words:
                        "Files OLD and NEW differ", "Only in DIR: NAME"
  -L, --label=LABEL     show LABEL instead of the name of OLD (given again: of NEW)
      --git-driver      be git's external diff (diff.<driver>.command): take git's
                        arguments, label the files with git's paths, and end with
                        status 0 unless there is trouble
  -r, --recursive       compare the subdirectories of two directories too
  -j, --jobs=N          compare N pairs of a directory run or a list at once
                        (default: the number of processors); the output is the
                        same for every N
      --pairs-from=FILE compare the pairs that FILE lists ("-": standard input), one
                        pair a line, OLD and NEW separated by blanks
  -0, --null            the names of --pairs-from each end in a NUL byte, OLD and
                        NEW one after the other (as find -print0 and xargs -0)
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
  // The std::string comes first because + cannot join two string literals.
  return std::string("picdiff ") + PICDIFF_VERSION + "\n";
}

}  // namespace picdiff
