// Test-only: a fresh temporary directory per test, removed with everything in it.
#pragma once

#include <set>
#include <string>

namespace fixture {

class TempDir {
 public:
  TempDir();   // makes a new directory under $TMPDIR (or /tmp)
  ~TempDir();  // removes it and all it holds
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // PATH/NAME.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The whole content of PATH/NAME; throws when it cannot be read.
  std::string Read(const std::string& name) const;
  // Writes BYTES to PATH/NAME, replacing it.
  void Write(const std::string& name, const std::string& bytes) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// Every entry below DIR, as its path after DIR, a regular file with its size after a blank:
// two listings are equal when nothing below DIR was created, removed or changed in size.
std::set<std::string> TreeListing(const std::string& dir);

// Makes DIR the working directory for the lifetime of this object.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::string previous_;
};

}  // namespace fixture
