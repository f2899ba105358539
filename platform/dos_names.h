// DOS file names on POSIX: which names are refused, backslash as a separator, and the
// case-insensitive lookup of each path component, so that files and scripts of the DOS era
// keep working.
#pragma once

#include <string>

namespace platform {

// Raises 64 (Bad file name) when NAME holds a byte below 0x20, a quotation mark, one of
// + , : ; < = > [ ] |, a path component with more than one dot (other than "." and ".."),
// or a component whose name part before its dot is empty (the bare ".pic"); also when NAME
// is empty or ends in a separator, and so names no file.
void CheckDosName(const std::string& name);

// Checks NAME with CheckDosName and resolves it to the POSIX path to open: backslashes
// become slashes; each component is taken with its exact spelling when that exists, else
// the first entry of its directory, in byte order, that matches it ignoring ASCII case.
// A directory component that does not exist (or is no directory) raises 76 (Path not
// found). A final component that does not exist is kept as spelled; EXISTS tells which (a
// symbolic link exists, wherever it points). Other failures of the lookup raise the errno
// table's number for an open.
void ResolveDosName(const std::string& name, std::string& path, bool& exists);

}  // namespace platform
