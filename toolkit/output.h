// The tools' standard output: their output goes out as it is produced, through a buffer of a
// fixed size, so that output of any length needs no more memory than that buffer and the
// item being rendered (picdump's dumps). A write that fails raises OutputError.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace toolkit {

// Standard output could not be written. brokenPipe() tells the one failure that is no
// error worth a message: the reader of the pipe has gone (EPIPE, with SIGPIPE ignored).
class OutputError : public std::runtime_error {
 public:
  OutputError(bool brokenPipe, const std::string& message)
      : std::runtime_error(message), brokenPipe_(brokenPipe) {}
  bool brokenPipe() const noexcept { return brokenPipe_; }

 private:
  bool brokenPipe_;
};

// Text collects in a buffer that renderers append to; Pass hands it to the sink once it
// holds kPassBytes or more, Finish hands over the rest. The sink raises OutputError when it
// cannot take the bytes; after that nothing more is handed to it.
class Output {
 public:
  static constexpr std::size_t kPassBytes = 64 * 1024;
  using Sink = std::function<void(std::string_view)>;

  explicit Output(Sink sink);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Where renderers append their text.
  std::string& Text() { return buffer_; }
  // Called between the items of a dump (records, rows): passes the buffer on when full.
  void Pass();
  // Passes on whatever the buffer holds.
  void Finish();

 private:
  void Hand();

  Sink sink_;
  std::string buffer_;
};

// The sink of standard output: writes BYTES there at once, all of them, or raises
// OutputError ("write error: " and the system's text for the failure).
void WriteStandardOutput(std::string_view bytes);

}  // namespace toolkit
