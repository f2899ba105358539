#include "picdiff/run.h"

#include <algorithm>
#include <compare>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "errtrap/messages.h"
#include "errtrap/run_time_error.h"
#include "piclib/picture_format.h"
#include "platform/ascii.h"
#include "platform/directory_listing.h"
#include "platform/parallel.h"
#include "toolkit/drawing_input.h"
#include "toolkit/escape.h"
#include "toolkit/ordered_jobs.h"
#include "toolkit/read_problem.h"

namespace picdiff {
namespace {

namespace fs = std::filesystem;

// The key a name is matched and ordered by: its letters in one case.
std::string NameKey(std::string_view name) {
  std::string key(name);
  platform::MakeAsciiUpper(key);
  return key;
}

bool IsPictureName(std::string_view name) {
  return name.size() > piclib::kPicExtension.size() &&
         platform::EndsWithIgnoringAsciiCase(name, piclib::kPicExtension);
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

struct Item {
  std::string name;                       // relative name
  EntryStatus kind = EntryStatus::kSame;  // kSame: a pair to compare; kOnlyIn...; kError
  std::string oldPath;                    // for a listed pair, the names as the list gives them
  std::string newPath;
  std::string message;  // kError
  bool listed = false;  // a pair of --pairs-from: its names are found as operands are
};

// What one side's directory holds that the walk takes: picture files and (for -r)
// subdirectories, in the order of their NameKeys, files before directories of the same key,
// and names of one key in byte order.
struct Listed {
  std::string key;  // NameKey(name)
  bool directory = false;
  std::string name;

  auto operator<=>(const Listed&) const = default;
};

// Whether ERROR is one that a shortage of descriptors or memory gives, which the jobs that
// run beside a listing may have caused.
bool MayBeShortOfResources(const std::error_code& error) {
  return error == std::errc::too_many_files_open ||
         error == std::errc::too_many_files_open_in_system || error == std::errc::not_enough_memory;
}

// Lists PATH into LISTING; ERROR is set (ERROR.second to the message) when it cannot be
// listed.
void ListSide(const std::string& path, bool recursive, std::vector<Listed>& listing,
              std::pair<std::error_code, std::string>& error) {
  std::vector<platform::DirectoryEntry> entries;
  const std::error_code failure = platform::ListDirectory(path, entries);
  if (failure) {
    error = {failure, toolkit::ShownName(path) + ": " + failure.message()};
    return;
  }
  for (platform::DirectoryEntry& entry : entries) {
    // A symbolic link to a directory is not followed, so that a run always ends.
    if (recursive && entry.directory && !entry.symbolicLink) {
      listing.push_back(Listed{NameKey(entry.name), true, std::move(entry.name)});
    } else if (IsPictureName(entry.name) && !entry.directory) {
      listing.push_back(Listed{NameKey(entry.name), false, std::move(entry.name)});
    }
  }
  std::sort(listing.begin(), listing.end());
}

// What a directory pair of the walk holds, in name order: a pair of files or a name on
// one side only (ITEM), or a pair of subdirectories whose items stand at its place.
struct Step {
  bool descend = false;
  Item item;  // descend: the subdirectories' paths and their relative name with a slash
};

// The steps of OLDDIR and NEWDIR (relative name PREFIX): files and subdirectories merged by
// their NameKeys; where names differ only in case, the first in byte order is paired and the
// others stand alone. Where a side cannot be listed, its error is a step instead. False, with
// nothing in STEPS, when a side could not be listed for want of descriptors or memory and
// ALONE does not tell that nothing else runs: the listing is then to be done again alone.
bool StepsOf(const std::string& oldDir, const std::string& newDir, const std::string& prefix,
             bool recursive, bool alone, std::vector<Step>& steps) {
  std::vector<Listed> oldListing, newListing;
  std::pair<std::error_code, std::string> errors[2];
  ListSide(oldDir, recursive, oldListing, errors[0]);
  ListSide(newDir, recursive, newListing, errors[1]);
  for (int side = 0; side < 2; ++side) {
    if (!alone && MayBeShortOfResources(errors[side].first)) return false;
  }
  for (int side = 0; side < 2; ++side) {
    if (!errors[side].first) continue;
    Step step;
    step.item.name = prefix;
    step.item.kind = EntryStatus::kError;
    step.item.oldPath = side == 0 ? oldDir : newDir;
    step.item.message = std::move(errors[side].second);
    steps.push_back(std::move(step));
  }
  if (errors[0].first || errors[1].first) return true;

  auto onlyIn = [&](EntryStatus kind, const std::string& relative, const std::string& path) {
    Step step;
    step.item.name = relative;
    step.item.kind = kind;
    (kind == EntryStatus::kOnlyInOld ? step.item.oldPath : step.item.newPath) = path;
    steps.push_back(std::move(step));
  };
  // The names of one key and kind, from AT on; AT moves past them.
  auto group = [](const std::vector<Listed>& listing, std::size_t& at, const Listed& first) {
    const std::size_t from = at;
    while (at < listing.size() && listing[at].key == first.key &&
           listing[at].directory == first.directory) {
      ++at;
    }
    return std::pair{from, at};
  };
  auto before = [](const Listed& a, const Listed& b) {
    return std::tie(a.key, a.directory) < std::tie(b.key, b.directory);
  };
  std::size_t oldAt = 0, newAt = 0;
  while (oldAt < oldListing.size() || newAt < newListing.size()) {
    const bool fromOld =
        newAt == newListing.size() ||
        (oldAt < oldListing.size() && !before(newListing[newAt], oldListing[oldAt]));
    const bool fromNew =
        oldAt == oldListing.size() ||
        (newAt < newListing.size() && !before(oldListing[oldAt], newListing[newAt]));
    const Listed& first = fromOld ? oldListing[oldAt] : newListing[newAt];
    const auto [oldFrom, oldTo] =
        fromOld ? group(oldListing, oldAt, first) : std::pair{oldAt, oldAt};
    const auto [newFrom, newTo] =
        fromNew ? group(newListing, newAt, first) : std::pair{newAt, newAt};
    const bool isDirectory = first.directory;
    if (oldFrom < oldTo && newFrom < newTo) {
      Step step;
      step.descend = isDirectory;
      step.item.name = prefix + oldListing[oldFrom].name + (isDirectory ? "/" : "");
      step.item.oldPath = Join(oldDir, oldListing[oldFrom].name);
      step.item.newPath = Join(newDir, newListing[newFrom].name);
      steps.push_back(std::move(step));
    }
    for (std::size_t i = newFrom == newTo ? oldFrom : oldFrom + 1; i < oldTo; ++i) {
      onlyIn(EntryStatus::kOnlyInOld, prefix + oldListing[i].name,
             Join(oldDir, oldListing[i].name));
    }
    for (std::size_t i = oldFrom == oldTo ? newFrom : newFrom + 1; i < newTo; ++i) {
      onlyIn(EntryStatus::kOnlyInNew, prefix + newListing[i].name,
             Join(newDir, newListing[i].name));
    }
  }
  return true;
}

// The items of OLDDIR and NEWDIR in name order, a subdirectory's items at its place, found a
// directory at a time as they are asked for, so that the pairs found so far are compared
// while the walk lists the next directories. The walk keeps the directories it is in on a
// list of its own, so that a deep tree costs memory in proportion to its depth, not stack.
class Walk {
 public:
  Walk(const std::string& oldDir, const std::string& newDir, bool recursive)
      : recursive_(recursive) {
    Step top;
    top.descend = true;
    top.item.oldPath = oldDir;
    top.item.newPath = newDir;
    levels_.push_back(Level{});
    levels_.back().steps.push_back(std::move(top));
  }

  // The next item into ITEM (see toolkit::JobCalls::next for ALONE and the outcome).
  toolkit::NextJob Next(Item& item, bool alone) {
    while (!levels_.empty()) {
      Level& level = levels_.back();
      if (level.next == level.steps.size()) {
        levels_.pop_back();
        continue;
      }
      Step& step = level.steps[level.next];
      if (!step.descend) {
        item = std::move(step.item);
        ++level.next;
        return toolkit::NextJob::kPlaced;
      }
      std::vector<Step> inner;
      if (!StepsOf(step.item.oldPath, step.item.newPath, step.item.name, recursive_, alone,
                   inner)) {
        return toolkit::NextJob::kRetryAlone;  // STEP stays, to be listed again
      }
      ++level.next;
      levels_.push_back(Level{std::move(inner)});  // LEVEL and STEP are not used after this
    }
    return toolkit::NextJob::kNoMore;
  }

 private:
  struct Level {
    std::vector<Step> steps;
    std::size_t next = 0;
  };
  bool recursive_;
  std::vector<Level> levels_;
};

// What an item came to: its line of the summary (with its status), its rendered entry and
// its message for standard error.
struct Outcome {
  RunLine line;
  std::string rendered;
  std::string errorLine;
  // The pair failed in a way that the pairs compared beside it may have caused: memory ran
  // out, or a file could not be opened or read with an error that a shortage of descriptors
  // or memory gives (EMFILE, ENFILE and ENOMEM are "Path/File access error").
  bool mayBeShortOfResources = false;
};

std::string ErrorLine(const std::string& message) {
  return "picdiff: " + message + "\n";
}

// The line that says an offset search stopped at its work bound, for the pair named NAME.
std::string BoundedSearchLine(const std::string& name) {
  return ErrorLine(name +
                   ": --align stopped at its work bound; the offset found may not be the best");
}

// Why DRAWING is not compared ("NAME: the header gives..."): its file lacks records the load
// read and --allow-short does not take it as it was read. Empty when it is compared.
std::string ShortFileRefusal(const Options& options, const piclib::Drawing& drawing) {
  const std::string problem = toolkit::ShortFileProblem(drawing);
  if (problem.empty() || options.allowShort) return "";
  return toolkit::ShownName(drawing.file) + ": " + problem;
}

// Compares ITEM into OUTCOME, which an earlier item may have left filled.
void Compare(const Options& options, const Style& style, const RunStart& start, const Item& item,
             bool first, Outcome& outcome) {
  outcome.line = RunLine();
  outcome.rendered.clear();
  outcome.errorLine.clear();
  outcome.mayBeShortOfResources = false;
  RunEntry entry;
  entry.name = item.name;
  entry.status = item.kind;
  if (item.listed) {
    entry.oldName = item.oldPath;
    entry.newName = item.newPath;
  }
  // Each thread reads pair after pair into the same two drawings, their storage reused; a
  // thread compares one pair at a time, and nothing of them outlives the comparison.
  thread_local piclib::Drawing oldDrawing, newDrawing;
  Comparison comparison;
  if (item.kind == EntryStatus::kSame) {
    try {
      if (item.listed) {
        oldDrawing = toolkit::ReadNamedDrawing(item.oldPath, nullptr);
        newDrawing = toolkit::ReadNamedDrawing(item.newPath, nullptr);
      } else {
        piclib::ReadDrawingInto(item.oldPath, oldDrawing);
        piclib::ReadDrawingInto(item.newPath, newDrawing);
      }
      for (const piclib::Drawing* drawing : {&oldDrawing, &newDrawing}) {
        entry.message = ShortFileRefusal(options, *drawing);
        if (entry.message.empty()) continue;
        entry.status = EntryStatus::kError;
        entry.file = drawing->file;
        break;
      }
      if (entry.status != EntryStatus::kError) {
        comparison = MakeComparison(oldDrawing, newDrawing, options.diff);
        entry.status = comparison.result.identical() ? EntryStatus::kSame : EntryStatus::kDifferent;
        entry.comparison = &comparison;
      }
    } catch (const piclib::ReadError& error) {
      entry.status = EntryStatus::kError;
      entry.file = error.file();
      entry.message = toolkit::ReadProblem(error);
      outcome.mayBeShortOfResources =
          error.code() == errtrap::kPathFileAccessError || error.code() == errtrap::kOutOfMemory;
    } catch (const std::exception& error) {
      // Out of memory, say: this pair fails, and the others go on.
      const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
      outcome.mayBeShortOfResources = outOfMemory;
      entry.status = EntryStatus::kError;
      entry.file = item.oldPath;
      entry.message =
          toolkit::ShownName(item.name) + ": " + (outOfMemory ? "out of memory" : error.what());
    }
  } else if (item.kind == EntryStatus::kError) {
    entry.file = item.oldPath;
    entry.message = item.message;
  } else {
    entry.file = item.kind == EntryStatus::kOnlyInOld ? item.oldPath : item.newPath;
  }
  outcome.line.name = entry.name;
  outcome.line.status = entry.status;
  outcome.line.message = entry.message;
  if (entry.comparison != nullptr) {
    outcome.line.counts = comparison.result.counts;
    outcome.line.offset = comparison.result.offset;
  }
  if (entry.status == EntryStatus::kError) outcome.errorLine = ErrorLine(entry.message);
  if (entry.comparison != nullptr && comparison.result.offsetBounded) {
    outcome.errorLine = BoundedSearchLine(toolkit::ShownName(item.name));
  }
  if (!options.quiet) RenderRunEntry(options.format, start, entry, first, style, outcome.rendered);
}

// Compares the pairs that NEXT finds on -j threads and writes them in their order, between
// the start and the end of the run.
int RunItems(const Options& options, const Style& style, const Sinks& sinks, const RunStart& start,
             const std::function<toolkit::NextJob(Item&, bool)>& next) {
  std::string text;
  if (!options.quiet) RenderRunStart(options.format, start, text);
  if (!text.empty()) sinks.out(text);

  RunSummary summary;
  auto deliver = [&](std::size_t, const Item&, Outcome& outcome) {
    switch (outcome.line.status) {
      case EntryStatus::kSame:
        ++summary.same;
        break;
      case EntryStatus::kDifferent:
        ++summary.different;
        break;
      case EntryStatus::kOnlyInOld:
        ++summary.onlyInOld;
        break;
      case EntryStatus::kOnlyInNew:
        ++summary.onlyInNew;
        break;
      case EntryStatus::kError:
        ++summary.errors;
        break;
    }
    summary.lines.push_back(std::move(outcome.line));
    if (!outcome.errorLine.empty()) sinks.err(outcome.errorLine);
    if (!outcome.rendered.empty()) sinks.out(outcome.rendered);
    // Given back once written (a move from an empty string would keep the storage): the slot
    // waits for a pair far ahead, if any, and the pairs between take that memory from the heap.
    std::string().swap(outcome.rendered);
  };
  toolkit::RunOrderedJobs(
      JobCount(options),
      toolkit::OrderedJobs<Item, Outcome>{
          next,
          [&](std::size_t i, const Item& item, Outcome& outcome) {
            Compare(options, style, start, item, i == 0, outcome);
          },
          [](const Outcome& outcome) { return outcome.mayBeShortOfResources; },
          [](const Outcome& outcome) { return outcome.rendered.size() + outcome.errorLine.size(); },
          deliver});
  text.clear();
  if (!options.quiet && !options.brief) RenderRunEnd(options.format, start, summary, text);
  if (!text.empty()) sinks.out(text);
  if (summary.errors > 0) return kStatusTrouble;
  if (summary.different + summary.onlyInOld + summary.onlyInNew > 0) return kStatusDifferent;
  return kStatusSame;
}

int CompareDirectories(const Options& options, const Style& style, const Sinks& sinks) {
  RunStart start;
  start.oldDirectory = options.oldName;
  start.newDirectory = options.newName;
  start.recursive = options.recursive;
  start.options = options.diff;
  Walk walk(options.oldName, options.newName, options.recursive);
  return RunItems(options, style, sinks, start,
                  [&](Item& item, bool alone) { return walk.Next(item, alone); });
}

// The pairs that LIST (the bytes of the file NAME) gives: two names a line separated by
// blanks or tabs (empty lines skipped, a CR before the line end dropped), or with
// NULSEPARATED names that each end in a NUL byte, OLD and NEW in turn. False with ERROR set
// for a list that is not one of pairs.
bool ParsePairs(std::string_view name, std::string_view list, bool nulSeparated,
                std::vector<Item>& items, std::string& error) {
  const std::string shown = toolkit::ShownName(name);
  if (nulSeparated) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
      const std::size_t end = list.find('\0');
      if (end == std::string_view::npos) {
        error = shown + ": the last name does not end in a NUL byte";
        return false;
      }
      names.push_back(list.substr(0, end));
      list.remove_prefix(end + 1);
    }
    if (names.size() % 2 != 0) {
      error = shown + ": " + std::to_string(names.size()) + " names: OLD and NEW come in pairs";
      return false;
    }
    for (std::size_t i = 0; i < names.size(); i += 2) {
      if (names[i].empty() || names[i + 1].empty()) {
        error = shown + ": pair " + std::to_string(i / 2 + 1) + " has an empty name";
        return false;
      }
      Item item;
      item.listed = true;
      item.oldPath = names[i];
      item.newPath = names[i + 1];
      items.push_back(std::move(item));
    }
    return true;
  }
  std::size_t lineNumber = 0;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::vector<std::string_view> words;
    while (!line.empty()) {
      const std::size_t start = line.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      const std::size_t stop = std::min(line.find_first_of(" \t"), line.size());
      words.push_back(line.substr(0, stop));
      line.remove_prefix(stop);
    }
    if (words.empty()) continue;
    if (words.size() != 2) {
      error = shown + ":" + std::to_string(lineNumber) + ": " + std::to_string(words.size()) +
              (words.size() == 1 ? " name" : " names") +
              ", not the two of a pair (OLD NEW; for names with blanks use -0)";
      return false;
    }
    Item item;
    item.listed = true;
    item.oldPath = words[0];
    item.newPath = words[1];
    items.push_back(std::move(item));
  }
  return true;
}

int ComparePairs(const Options& options, const Style& style, const Sinks& sinks) {
  std::string list;
  if (options.pairsFrom == toolkit::kStandardInputName) {
    try {
      list = sinks.in();
    } catch (const errtrap::RunTimeError& error) {
      sinks.err(ErrorLine("-: " + std::string(errtrap::ErrorMessage(error.number))));
      return kStatusTrouble;
    }
  } else if (std::string error; !toolkit::ReadWholeFile(options.pairsFrom, list, error)) {
    sinks.err(ErrorLine(error));
    return kStatusTrouble;
  }
  std::vector<Item> items;
  if (std::string error; !ParsePairs(options.pairsFrom, list, options.nulSeparated, items, error)) {
    sinks.err(ErrorLine(error));
    return kStatusTrouble;
  }
  list = std::string();
  RunStart start;
  start.pairs = true;
  start.options = options.diff;
  std::size_t placed = 0;
  return RunItems(options, style, sinks, start, [&](Item& item, bool) {
    if (placed == items.size()) return toolkit::NextJob::kNoMore;
    item = std::move(items[placed++]);
    return toolkit::NextJob::kPlaced;
  });
}

int CompareFiles(const Options& options, const Style& style, const Sinks& sinks) {
  piclib::Drawing drawings[2];
  const std::string* names[2] = {&options.oldName, &options.newName};
  toolkit::StandardInput input(sinks.in);
  bool failed = false;
  for (int side = 0; side < 2; ++side) {
    try {
      drawings[side] = toolkit::ReadNamedDrawing(*names[side], &input);
      if (const std::string refusal = ShortFileRefusal(options, drawings[side]); !refusal.empty()) {
        sinks.err(ErrorLine(refusal));
        failed = true;
        continue;
      }
      if (side < static_cast<int>(options.labels.size()))
        drawings[side].file = options.labels[side];
    } catch (const piclib::ReadError& error) {
      sinks.err(ErrorLine(toolkit::ReadProblem(error)));
      failed = true;
    }
  }
  if (failed) return kStatusTrouble;
  const Comparison comparison = MakeComparison(drawings[0], drawings[1], options.diff);
  if (comparison.result.offsetBounded) {
    sinks.err(BoundedSearchLine(toolkit::ShownName(drawings[0].file) + " and " +
                                toolkit::ShownName(drawings[1].file)));
  }
  if (!options.quiet) {
    std::string text;
    RenderComparison(options.format, comparison, style, text);
    sinks.out(text);
  }
  // git takes any status but 0 for an external diff that died.
  if (options.gitDriver) return kStatusSame;
  return comparison.result.identical() ? kStatusSame : kStatusDifferent;
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

int JobCount(const Options& options) {
  // More jobs than processors make a run larger, not faster; and under an address-space
  // limit the threads' stacks must leave room for the pairs.
  const int processors = platform::UsableProcessors();
  const int jobs = options.jobs > 0 ? std::min(options.jobs, processors) : processors;
  return std::max(1, std::min(jobs, platform::ThreadsTheAddressSpaceAllows()));
}

int RunComparison(const Options& options, const Style& style, const Sinks& sinks) {
  if (!options.pairsFrom.empty()) return ComparePairs(options, style, sinks);
  if (options.unmerged) {
    // git's own words for a path it cannot diff.
    if (!options.quiet) sinks.out("* Unmerged path " + toolkit::ShownName(options.oldName) + "\n");
    return kStatusSame;
  }
  const bool oldIsDirectory = IsDirectory(options.oldName);
  const bool newIsDirectory = IsDirectory(options.newName);
  if (oldIsDirectory && newIsDirectory) {
    if (!options.labels.empty()) {
      sinks.err(ErrorLine("--label names the two files; it cannot label directories"));
      return kStatusTrouble;
    }
    if (!WritesRuns(options.format)) {
      std::string name;
      for (const FormatName& f : kFormats) {
        if (f.format == options.format) name = f.name;
      }
      sinks.err(
          ErrorLine("--format " + name + " pictures two files; for directories use --format html"));
      return kStatusTrouble;
    }
    return CompareDirectories(options, style, sinks);
  }
  if (oldIsDirectory || newIsDirectory) {
    const std::string& directory = oldIsDirectory ? options.oldName : options.newName;
    const std::string& file = oldIsDirectory ? options.newName : options.oldName;
    sinks.err(ErrorLine("cannot compare directory " + toolkit::ShownName(directory) +
                        " with file " + toolkit::ShownName(file) +
                        ": give two directories or two picture files"));
    return kStatusTrouble;
  }
  return CompareFiles(options, style, sinks);
}

}  // namespace picdiff
