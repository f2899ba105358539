// Internal to the console: raw mode on the input terminal, and the signals that must not leave
// the terminal in it. While raw mode is on, every signal whose default action ends the
// program puts the terminal's settings back first; a stop (Ctrl-Z, SIGTSTP, SIGTTIN, SIGTTOU)
// puts them back, stops, and turns raw mode on again when the program is continued.
#pragma once

namespace platform {

// Raw mode on FD for the lifetime of the object, when FD is a terminal that allows it. Only
// the input side changes: output processing stays, so "\n" still starts a new line. One at a
// time: a second one while the first is active does nothing.
class RawMode {
 public:
  explicit RawMode(int fd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  bool Active() const { return active_; }

 private:
  bool active_;
};

// Puts the terminal's settings back as they were before raw mode; harmless without it.
void LeaveRawMode();

// The key that the terminal's settings before raw mode made the suspend key (Ctrl-Z,
// normally), or -1 when they made none.
int SuspendKey();

// Stops the program as the suspend key would have done with the terminal's own settings.
// Returns once the program is continued, with raw mode on again (in the foreground).
void SuspendProgram();

// True once after each continue of the program while in raw mode: the screen line is to be
// drawn again (the shell or other programs have written over it).
bool TakeContinued();

}  // namespace platform
