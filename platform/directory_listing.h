// The entries of a directory as the system lists them, with what each one is, read in one
// pass: a listing of many files costs no call a file beyond the system's own reads.
#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace platform {

struct DirectoryEntry {
  std::string name;
  bool directory = false;     // a directory, or a symbolic link that leads to one
  bool symbolicLink = false;  // a symbolic link, whatever it leads to
};

// Adds the entries of the directory PATH but "." and ".." to ENTRIES, in the order the
// system gives them. Returns the system's error when PATH cannot be opened or read as a
// directory; ENTRIES then holds what was read before it. An entry whose kind cannot be found
// (a link that leads nowhere) is no directory.
std::error_code ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);

}  // namespace platform
