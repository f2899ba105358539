// Test-only: the whole global state of a program that uses the picture-file library put back
// as a program start finds it, for tests and fuzz targets that run many loads in one process,
// and the check of that state that a fuzz target makes after every load. Defined in the
// test-only library piclib_testing, so that the library's internal state stays behind piclib/.
#pragma once

namespace fixture {

// Closes every open file, removes every injected fault, and empties the trap's state and the
// library's (its open file, its last record, its load flags and substitution texts).
void ResetLibraryState();

// Whether every substitution slot of the library's state holds at most a tail text (8 bytes).
bool SubstitutionSlotsHoldTailTexts();

}  // namespace fixture
