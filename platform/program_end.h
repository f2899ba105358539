// The single way the program ends: EndProgram closes every open file, restores the terminal
// and unwinds to main by throwing ProgramEnd, which only the program's entry catches
// (errtrap/program.h). The exit status is always 0.
#pragma once

namespace platform {

// Thrown by EndProgram. Nothing but the program's entry may catch it.
struct ProgramEnd {};

// Closes all open files (a report file not yet closed is discarded, see files.h), restores
// the terminal, and throws ProgramEnd.
[[noreturn]] void EndProgram();

}  // namespace platform
