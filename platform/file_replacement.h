// A file written whole or not at all: the bytes go to a new temporary file in the same
// directory, which takes the file's place by a rename once every byte is on the disk. Until
// then the file keeps what it held (or stays missing); a failure, or an object destroyed
// without Commit, removes the temporary file and leaves the file as it was. The signals that
// end a program are held off on the calling thread while the temporary file exists, so that
// an interrupted program leaves none behind: it ends once the file is in place or the
// temporary file removed. Failures raise run-time errors (errtrap/run_time_error.h) whose
// numbers come from the errno table.
#pragma once

#include <signal.h>

#include <string>
#include <string_view>

namespace platform {

class FileReplacement {
 public:
  // Makes the temporary file for PATH (taken as given, no DOS name rules): a new name in
  // PATH's directory, created exclusively, so that it never opens an existing file or follows
  // a symbolic link. It gets the permission bits of the file it replaces, or those that a
  // new file gets (0666 less the umask). Raises 64 for an empty name or one ending in a
  // separator, 76 for a missing directory, 75 when PATH exists and is no regular file (a
  // directory, a symbolic link, a device, a FIFO) or may not be written, and the errno
  // table's number for a failed creation (75 for a directory that may not be written).
  explicit FileReplacement(const std::string& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Appends BYTES to the temporary file. Raises the errno table's number for a write (61 for
  // a full disk); the temporary file is removed then.
  void Write(std::string_view bytes);

  // Puts the bytes on the disk (fsync), renames the temporary file over PATH and puts the
  // directory's new entry on the disk too. Raises the errno table's number for a write or a
  // close; PATH is unchanged then and the temporary file removed.
  void Commit();

 private:
  void Discard();
  void LetSignalsIn();

  std::string path_;
  std::string temporary_;
  std::string directory_;
  int fd_ = -1;
  sigset_t previousMask_;
  bool holding_ = false;  // the signals are held off
};

}  // namespace platform
