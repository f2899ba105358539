#include "picdiff/run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "errtrap/ascii.h"
#include "piclib/picture_format.h"
#include "toolkit/escape.h"
#include "toolkit/read_problem.h"

namespace picdiff {
namespace {

namespace fs = std::filesystem;

// The key a name is matched and ordered by: its letters in one case.
std::string NameKey(std::string_view name) {
  std::string key(name);
  errtrap::MakeAsciiUpper(key);
  return key;
}

bool IsPictureName(std::string_view name) {
  return name.size() > piclib::kPicExtension.size() &&
         errtrap::EndsWithIgnoringAsciiCase(name, piclib::kPicExtension);
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// What one side's directory holds: picture files and (for -r) subdirectories, each by its
// NameKey; where names differ only in case, the first in byte order is taken and the others
// stand alone.
struct DirectoryListing {
  std::multimap<std::string, std::string> files;  // NameKey -> name
  std::multimap<std::string, std::string> directories;
};

bool ListDirectory(const std::string& path, bool recursive, DirectoryListing& listing,
                   std::string& error) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code statusError;
    // A symbolic link to a directory is not followed, so that a run always ends.
    if (recursive && it->is_directory(statusError) && !it->is_symlink(statusError)) {
      listing.directories.emplace(NameKey(name), name);
    } else if (IsPictureName(name) && !it->is_directory(statusError)) {
      listing.files.emplace(NameKey(name), name);
    }
  }
  if (ec) {
    error = toolkit::ShownName(path) + ": " + ec.message();
    return false;
  }
  return true;
}

struct Item {
  std::string name;                       // relative name
  EntryStatus kind = EntryStatus::kSame;  // kSame: a pair to compare; kOnlyIn...; kError
  std::string oldPath;
  std::string newPath;
  std::string message;  // kError
};

// The names of KEY in MAP, in byte order: the first is the one that is paired.
std::vector<std::string> NamesOf(const std::multimap<std::string, std::string>& map,
                                 const std::string& key) {
  std::vector<std::string> names;
  auto [from, to] = map.equal_range(key);
  for (auto it = from; it != to; ++it) names.push_back(it->second);
  std::sort(names.begin(), names.end());
  return names;
}

void AddOnlyIn(std::vector<Item>& items, EntryStatus kind, const std::string& relative,
               const std::string& path) {
  Item item;
  item.name = relative;
  item.kind = kind;
  (kind == EntryStatus::kOnlyInOld ? item.oldPath : item.newPath) = path;
  items.push_back(std::move(item));
}

// The items of OLDDIR and NEWDIR (relative name PREFIX) in name order: files and
// subdirectories merged by their NameKeys, a subdirectory's items at its place.
void CollectItems(const std::string& oldDir, const std::string& newDir, const std::string& prefix,
                  bool recursive, std::vector<Item>& items) {
  DirectoryListing oldListing, newListing;
  std::string error;
  bool listed = true;
  for (auto [dir, listing] : {std::pair{&oldDir, &oldListing}, std::pair{&newDir, &newListing}}) {
    if (!ListDirectory(*dir, recursive, *listing, error)) {
      Item item;
      item.name = prefix;
      item.kind = EntryStatus::kError;
      item.oldPath = *dir;
      item.message = error;
      items.push_back(std::move(item));
      listed = false;
    }
  }
  if (!listed) return;

  // Every key of either side, files before directories of the same key.
  std::set<std::pair<std::string, int>> keys;
  for (const auto& [key, name] : oldListing.files) keys.emplace(key, 0);
  for (const auto& [key, name] : newListing.files) keys.emplace(key, 0);
  for (const auto& [key, name] : oldListing.directories) keys.emplace(key, 1);
  for (const auto& [key, name] : newListing.directories) keys.emplace(key, 1);
  for (const auto& entry : keys) {
    const bool isDirectory = entry.second == 1;
    const std::vector<std::string> olds =
        NamesOf(isDirectory ? oldListing.directories : oldListing.files, entry.first);
    const std::vector<std::string> news =
        NamesOf(isDirectory ? newListing.directories : newListing.files, entry.first);
    if (!olds.empty() && !news.empty()) {
      const std::string relative = prefix + olds.front();
      if (isDirectory) {
        CollectItems(Join(oldDir, olds.front()), Join(newDir, news.front()), relative + "/",
                     recursive, items);
      } else {
        Item item;
        item.name = relative;
        item.oldPath = Join(oldDir, olds.front());
        item.newPath = Join(newDir, news.front());
        items.push_back(std::move(item));
      }
    }
    for (std::size_t i = news.empty() ? 0 : 1; i < olds.size(); ++i) {
      AddOnlyIn(items, EntryStatus::kOnlyInOld, prefix + olds[i], Join(oldDir, olds[i]));
    }
    for (std::size_t i = olds.empty() ? 0 : 1; i < news.size(); ++i) {
      AddOnlyIn(items, EntryStatus::kOnlyInNew, prefix + news[i], Join(newDir, news[i]));
    }
  }
}

// What an item came to: its line of the summary (with its status), its rendered entry and
// its message for standard error.
struct Outcome {
  RunLine line;
  std::string rendered;
  std::string errorLine;
};

std::string ErrorLine(const std::string& message) {
  return "picdiff: " + message + "\n";
}

Outcome Compare(const Options& options, const Style& style, const RunStart& start, const Item& item,
                bool first) {
  Outcome outcome;
  RunEntry entry;
  entry.name = item.name;
  entry.status = item.kind;
  piclib::Drawing oldDrawing, newDrawing;
  Comparison comparison;
  if (item.kind == EntryStatus::kSame) {
    try {
      oldDrawing = piclib::ReadDrawing(item.oldPath);
      newDrawing = piclib::ReadDrawing(item.newPath);
      comparison = MakeComparison(oldDrawing, newDrawing, options.diff);
      entry.status = comparison.result.identical() ? EntryStatus::kSame : EntryStatus::kDifferent;
      entry.comparison = &comparison;
    } catch (const piclib::ReadError& error) {
      entry.status = EntryStatus::kError;
      entry.file = error.file();
      entry.message = toolkit::ReadProblem(error);
    } catch (const std::exception& error) {
      // Out of memory, say: this pair fails, and the others go on.
      const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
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
  if (!options.quiet) RenderRunEntry(options.format, start, entry, first, style, outcome.rendered);
  return outcome;
}

int CompareDirectories(const Options& options, const Style& style, const Sinks& sinks) {
  RunStart start;
  start.oldDirectory = options.oldName;
  start.newDirectory = options.newName;
  start.recursive = options.recursive;
  start.options = options.diff;
  std::vector<Item> items;
  CollectItems(options.oldName, options.newName, "", options.recursive, items);

  std::string text;
  if (!options.quiet) RenderRunStart(options.format, start, text);
  if (!text.empty()) sinks.out(text);

  // With one job, or one item, this thread compares alone and starts no other.
  const auto wanted = std::min<std::size_t>(JobCount(options), items.size());
  const int jobs = wanted > 1 ? static_cast<int>(wanted) : 0;
  std::mutex mutex;
  std::condition_variable ready;  // an outcome has arrived
  std::condition_variable ahead;  // an outcome has been written, or the run stops
  std::vector<std::optional<Outcome>> outcomes(items.size());
  std::size_t written = 0;  // outcomes written so far; guarded by mutex
  // Outcomes wait in memory until they are written in name order. A worker starts a pair only
  // while it is at most this far ahead of the writer, so that a slow reader of the output
  // (or one large pair) does not make finished pairs pile up.
  const std::size_t window = 2 * static_cast<std::size_t>(jobs);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  auto work = [&] {
    for (std::size_t i = next++; i < items.size() && !stop; i = next++) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        ahead.wait(lock, [&] { return stop || i < written + window; });
        if (stop) return;
      }
      Outcome outcome = Compare(options, style, start, items[i], i == 0);
      std::lock_guard<std::mutex> lock(mutex);
      outcomes[i] = std::move(outcome);
      ready.notify_all();
    }
  };
  RunSummary summary;
  {
    // Declared after what they use, so that they are joined before it goes.
    std::vector<std::jthread> workers;
    struct StopOnExit {
      std::atomic<bool>& stop;
      std::mutex& mutex;
      std::condition_variable& ahead;
      ~StopOnExit() {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
        ahead.notify_all();
      }
    } stopOnExit{stop, mutex, ahead};
    // Where the system starts fewer threads than asked (a process or memory limit), the
    // threads that started do the work; with none, this thread does it alone.
    for (int j = 0; j < jobs; ++j) {
      try {
        workers.emplace_back(work);
      } catch (const std::system_error&) {
        break;
      }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      Outcome outcome;
      if (workers.empty()) {
        outcome = Compare(options, style, start, items[i], i == 0);
      } else {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return outcomes[i].has_value(); });
        outcome = std::move(*outcomes[i]);
        outcomes[i].reset();
        written = i + 1;
        ahead.notify_all();
      }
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
    }
  }
  text.clear();
  if (!options.quiet) RenderRunEnd(options.format, start, summary, text);
  if (!text.empty()) sinks.out(text);
  if (summary.errors > 0) return kStatusTrouble;
  if (summary.different + summary.onlyInOld + summary.onlyInNew > 0) return kStatusDifferent;
  return kStatusSame;
}

int CompareFiles(const Options& options, const Style& style, const Sinks& sinks) {
  piclib::Drawing drawings[2];
  const std::string* names[2] = {&options.oldName, &options.newName};
  bool failed = false;
  for (int side = 0; side < 2; ++side) {
    try {
      drawings[side] = piclib::ReadDrawing(piclib::FindPictureFile(*names[side]));
    } catch (const piclib::ReadError& error) {
      sinks.err(ErrorLine(toolkit::ReadProblem(error)));
      failed = true;
    }
  }
  if (failed) return kStatusTrouble;
  const Comparison comparison = MakeComparison(drawings[0], drawings[1], options.diff);
  if (!options.quiet) {
    std::string text;
    RenderComparison(options.format, comparison, style, text);
    sinks.out(text);
  }
  return comparison.result.identical() ? kStatusSame : kStatusDifferent;
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

int JobCount(const Options& options) {
  if (options.jobs > 0) return options.jobs;
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int RunComparison(const Options& options, const Style& style, const Sinks& sinks) {
  const bool oldIsDirectory = IsDirectory(options.oldName);
  const bool newIsDirectory = IsDirectory(options.newName);
  if (oldIsDirectory && newIsDirectory) {
    if (!WritesRuns(options.format)) {
      sinks.err(
          ErrorLine(std::string(options.format == Format::kPng ? "--format png" : "--format svg") +
                    " pictures two files; for directories use --format html"));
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
