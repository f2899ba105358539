// The single way the program ends: EndProgram closes every open file, restores the terminal
// and leaves. By default it unwinds to the program's entry by throwing ProgramEnd, which only
// errtrap/program.h catches, so that tests and programs whose stack holds objects to destroy
// see every way out. A program with nothing on its stack to destroy (drawcmp) calls
// ExitAtProgramEnd first: the end then exits with status 0 on the spot, without the unwinding
// that would cost a short run a sixth of its instructions. The exit status is 0 either way.
#pragma once

namespace platform {

// Thrown by EndProgram. Nothing but the program's entry may catch it.
struct ProgramEnd {};

// From now on EndProgram exits the process (std::exit(0): atexit handlers and static
// destructors run, nothing on the stack is destroyed) instead of throwing ProgramEnd.
void ExitAtProgramEnd();

// Closes all open files (a report file not yet closed is discarded, see files.h), restores
// the terminal, and throws ProgramEnd or, after ExitAtProgramEnd, exits with status 0.
[[noreturn]] void EndProgram();

}  // namespace platform
