// The default error report, which ends the program on a run-time error that the trap does
// not take, and the ending after Ctrl-C at a line input.
#pragma once

#include "errtrap/run_time_error.h"

namespace errtrap {

// The eight-character names of the program parts in the report's location part.
inline constexpr char kToolModuleName[] = "DRAWCOMP";
inline constexpr char kLibraryModuleName[] = "PICFILES";

// Writes a line break, the message text and the location part (" in ", "line 0 of " for
// library code only, "module ", the part's name, " at address " and FFFF:LLLL, the file
// number and source line in upper-case hex), a line break; then ends as EndWithKeyPrompt.
[[noreturn]] void DefaultErrorReport(const RunTimeError& error);

// Writes "*Break*" at the cursor and ends as EndWithKeyPrompt.
[[noreturn]] void EndAfterBreak();

// Closes all files; when both standard input and output are terminals writes a line break,
// "Hit any key to return to system", waits for a key and writes a line break; ends the
// program (exit status 0).
[[noreturn]] void EndWithKeyPrompt();

}  // namespace errtrap
