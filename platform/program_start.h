// The start of every tool's process: what the platform needs of the process before the
// program body runs. Every tool's main calls StartProgram first.
#pragma once

namespace platform {

// What a write to a pipe whose reader has gone does to the program.
enum class BrokenPipe {
  // Whatever the disposition of SIGPIPE the program was started with makes of it (drawcmp:
  // its console ignores the signal once it starts).
  kAsStarted,
  // SIGPIPE is ignored: the write fails with EPIPE, which picdump and picdiff answer by
  // ending quietly.
  kWriteFails,
};

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that the program was
// started without, so that no file the program opens later takes one of them (and with it
// the console's output or an error message). Ignores SIGXFSZ, so that a write past the file
// size limit (`ulimit -f`) fails as on a full disk instead of ending the program half way.
// With BrokenPipe::kWriteFails, ignores SIGPIPE too.
void StartProgram(BrokenPipe brokenPipe = BrokenPipe::kAsStarted);

}  // namespace platform
