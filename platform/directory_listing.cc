#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <utility>

namespace platform {
namespace {

struct DirectoryCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// Whether NAME in the directory open as DIRFD is a directory, following a link (FOLLOW).
bool StatsAsDirectory(int dirfd, const char* name, bool follow, bool& link) {
  struct stat status;
  if (fstatat(dirfd, name, &status, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return false;
  link = S_ISLNK(status.st_mode);
  return S_ISDIR(status.st_mode);
}

}  // namespace

std::error_code ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
  std::unique_ptr<DIR, DirectoryCloser> listing(opendir(path.empty() ? "." : path.c_str()));
  if (!listing) return std::error_code(errno, std::system_category());
  const int fd = dirfd(listing.get());
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(listing.get());
    if (entry == nullptr) break;
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    DirectoryEntry found;
    found.name.assign(name);
    // The kind comes with the entry on most file systems; a link, or an entry of unknown
    // kind, is looked up.
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      bool link = false;
      const bool directory = StatsAsDirectory(fd, entry->d_name, false, link);
      type = link ? DT_LNK : directory ? DT_DIR : DT_REG;
    }
    if (type == DT_LNK) {
      bool ignored = false;
      found.symbolicLink = true;
      found.directory = StatsAsDirectory(fd, entry->d_name, true, ignored);
    } else {
      found.directory = type == DT_DIR;
    }
    entries.push_back(std::move(found));
  }
  if (errno != 0) return std::error_code(errno, std::system_category());
  return {};
}

}  // namespace platform
