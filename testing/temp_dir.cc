// Test-only: temporary directories made with mkdtemp and removed with all they hold (write
// permission given back first), the fixture file reads and writes inside them, and the
// scoped change of the working directory.
#include "testing/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fixture {

std::set<std::string> TreeListing(const std::string& dir) {
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    // Cutting off DIR leaves the slash: with DIR "/tmp/a", a 12-byte "/tmp/a/b/c.pic" is listed as
    // "/b/c.pic 12" and its directory as "/b".
    std::string line = entry.path().string().substr(dir.size());
    if (entry.is_regular_file()) line += " " + std::to_string(entry.file_size());
    entries.insert(line);
  }
  return entries;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/drawcmp-test-XXXXXX";
  // mkdtemp replaces the six X in place, so it needs a writable, zero-terminated copy; the
  // finished name is read back from it.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  // The error_code overloads report failures here instead of throwing, which a destructor must not
  // do.
  std::error_code ignored;
  // Tests may leave directories without write permission behind; open them up first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // is_directory follows links, so links are excluded: permissions would otherwise change a
    // directory outside the tree. A directory is opened up before the increment descends into it.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + File(name));
  std::ostringstream content;
  // An empty file inserts nothing and sets the fail bit of the string stream only; the result is
  // then an empty string, not an error.
  content << in.rdbuf();
  return content.str();
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed and the write without effect, so this check reports
  // both.
  if (!out) throw std::runtime_error("cannot write " + File(name));
}

bool TempDir::Exists(const std::string& name) const {
  std::error_code ignored;
  // symlink_status looks at the link itself, so a link whose target is missing still exists.
  return std::filesystem::symlink_status(File(name), ignored).type() !=
         std::filesystem::file_type::not_found;
}

ScopedChdir::ScopedChdir(const std::string& dir) {
  // Saved before the change: if entering DIR throws, the working directory is still the old one
  // and no destructor runs. Nested objects must end in reverse order to restore correctly.
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace fixture
