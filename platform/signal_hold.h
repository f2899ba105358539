// Signals held off across work that must not stop half done: the set is blocked for the
// lifetime of a SignalHold, and what arrived meanwhile takes effect (its handler, or its
// default action, which may end the program) as soon as the hold ends.
#pragma once

#include <signal.h>

namespace platform {

class SignalHold {
 public:
  explicit SignalHold(const sigset_t& held) { sigprocmask(SIG_BLOCK, &held, &previous_); }
  ~SignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

// Every signal that can be held off: all of them but SIGKILL and SIGSTOP, which the kernel
// never lets a process block.
inline sigset_t EverySignal() {
  sigset_t every;
  sigfillset(&every);
  return every;
}

}  // namespace platform
