// Test-only: runs a built program in a directory with given standard input (a pipe, so
// input and output are redirected) and collects its output and exit status.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace fixture {

struct ProgramResult {
  std::string output;       // standard output (and standard error, unless kept apart)
  std::string errorOutput;  // standard error when kept apart
  int exitStatus = -1;      // the exit status, or 128 + signal number when killed
};

enum class ErrorStream { kWithOutput, kApart };

// Runs PROGRAM with ARGS in directory DIR, feeding INPUT on standard input (then closing it).
// Standard error goes with standard output or, with ErrorStream::kApart, to errorOutput.
// Gives up after TIMEOUTSECONDS, killing the program (exitStatus then 128 + SIGKILL).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, const std::string& input = "",
                         int timeoutSeconds = 30,
                         ErrorStream errorStream = ErrorStream::kWithOutput);

// Starts PROGRAM with ARGS in DIR, its standard input on /dev/null and its standard output
// and error on OUTFD (-1: /dev/null too), with SIGPIPE and SIGXFSZ as a shell leaves them.
// INCHILD, when given, runs in the child just before the program starts (to set a resource
// limit or close a descriptor, say). Returns the child's process id.
pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, int outFd = -1,
                   const std::function<void()>& inChild = nullptr);

// Waits up to TIMEOUTSECONDS for PID, a child of SpawnProgram; kills it after that. The exit
// status, or 128 + the signal that ended it.
int WaitForProgram(pid_t pid, int timeoutSeconds);

// The exit status in WAITSTATUS (as waitpid gives it), or 128 + the signal that ended the
// process.
int ExitStatusOf(int waitStatus);

// The system call that a task of process PID is in, or -1 (from /proc, so Linux only).
long CurrentSystemCall(pid_t pid);

// The one child of process PARENT, or -1 (from /proc, so Linux only).
pid_t ChildOf(pid_t parent);

// The path of a built tool, from the environment variable VARIABLE that CTest sets for the
// tests (DRAWCMP_BIN, PICDUMP_BIN, PICDIFF_BIN); throws when it is not set.
std::string ToolPath(const char* variable);
// The path of the built drawcmp: ToolPath("DRAWCMP_BIN").
std::string DrawcmpPath();

}  // namespace fixture
