// DOS file names on POSIX: the refused names and the component-by-component lookup that
// ignores letter case.
#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "errtrap/run_time_error.h"
#include "platform/ascii.h"
#include "platform/errno_map.h"

namespace platform {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsRefusedByte(unsigned char c) {
  switch (c) {
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
      return true;
    default:
      return c < 0x20;
  }
}

bool IsDotComponent(std::string_view component) {
  return component == "." || component == "..";
}

// The components of NAME between separators; empty ones (a leading separator, doubled
// separators) are left out.
std::vector<std::string_view> Components(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsSeparator(name[i])) continue;
    if (i > start) parts.push_back(name.substr(start, i - start));
    start = i + 1;
  }
  return parts;
}

std::string Join(const std::string& directory, std::string_view component) {
  if (directory.empty()) return std::string(component);
  std::string path = directory;
  if (path.back() != '/') path.push_back('/');
  path.append(component);
  return path;
}

struct DirectoryCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// The entry of DIRECTORY ("" for the working directory) that matches COMPONENT ignoring
// ASCII case, the first in byte order when several do. False when none does. A directory
// that may not be listed offers no other spelling.
bool FindIgnoringCase(const std::string& directory, std::string_view component,
                      std::string& match) {
  std::unique_ptr<DIR, DirectoryCloser> listing(
      opendir(directory.empty() ? "." : directory.c_str()));
  if (!listing) {
    if (errno == EACCES || errno == EPERM) return false;
    errtrap::RaiseError(ErrorNumberForErrno(errno, FileActivity::kOpen));
  }
  bool found = false;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(listing.get());
    if (entry == nullptr) break;
    std::string_view entryName(entry->d_name);
    if (!platform::EqualIgnoringAsciiCase(entryName, component)) continue;
    // std::string compares its bytes as unsigned char: byte order.
    if (!found || entryName < std::string_view(match)) match.assign(entryName);
    found = true;
  }
  if (errno != 0) errtrap::RaiseError(ErrorNumberForErrno(errno, FileActivity::kOpen));
  return found;
}

bool IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void CheckDosName(const std::string& name) {
  for (char c : name) {
    if (IsRefusedByte(static_cast<unsigned char>(c))) errtrap::RaiseError(errtrap::kBadFileName);
  }
  // A name must end in a file name: not empty, not a directory ending in a separator.
  if (name.empty() || IsSeparator(name.back())) errtrap::RaiseError(errtrap::kBadFileName);
  for (std::string_view component : Components(name)) {
    if (IsDotComponent(component)) continue;
    std::size_t dot = component.find('.');
    if (dot == 0) errtrap::RaiseError(errtrap::kBadFileName);
    if (dot != std::string_view::npos && component.find('.', dot + 1) != std::string_view::npos)
      errtrap::RaiseError(errtrap::kBadFileName);
  }
}

void ResolveDosName(const std::string& name, std::string& path, bool& exists) {
  CheckDosName(name);
  const std::vector<std::string_view> parts = Components(name);
  std::string resolved = IsSeparator(name.front()) ? "/" : "";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string_view component = parts[i];
    if (IsDotComponent(component)) {
      resolved = Join(resolved, component);
      continue;
    }
    std::string exact = Join(resolved, component);
    struct stat status;
    if (stat(exact.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode)) errtrap::RaiseError(errtrap::kPathNotFound);
      resolved = std::move(exact);
      continue;
    }
    if (errno != ENOENT) errtrap::RaiseError(ErrorNumberForErrno(errno, FileActivity::kOpen));
    std::string match;
    if (!FindIgnoringCase(resolved, component, match)) errtrap::RaiseError(errtrap::kPathNotFound);
    std::string found = Join(resolved, match);
    if (!IsDirectory(found)) errtrap::RaiseError(errtrap::kPathNotFound);
    resolved = std::move(found);
  }

  std::string_view last = parts.back();
  std::string exact = Join(resolved, last);
  struct stat status;
  // lstat: a symbolic link counts as there, wherever it points; the open follows it.
  if (IsDotComponent(last) || lstat(exact.c_str(), &status) == 0) {
    path = std::move(exact);
    exists = true;
    return;
  }
  if (errno != ENOENT) errtrap::RaiseError(ErrorNumberForErrno(errno, FileActivity::kOpen));
  std::string match;
  exists = FindIgnoringCase(resolved, last, match);
  path = exists ? Join(resolved, match) : std::move(exact);
}

}  // namespace platform
