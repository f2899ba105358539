// What a program that works on several threads asks of the system: the processors it may
// run on, and a heap that keeps the memory its jobs give back for the jobs after them.
#pragma once

namespace platform {

// The processors the process may run on (its affinity mask, as nproc counts them), at
// least 1.
int UsableProcessors();

// The most threads whose stacks take no more than a quarter of the address space the
// process may have (`ulimit -v`), so that the jobs still find memory beside them; a very
// large number when the address space is not limited.
int ThreadsTheAddressSpaceAllows();

// Lets the heap keep the memory that is freed, for the next allocations, instead of giving
// it back to the system and taking it again: a program that runs one job after another on
// each of several threads (a directory run) then neither grows and shrinks its heap for
// every job nor makes its threads wait for one another in the kernel's memory map. Peak
// memory stays as it was. Call it at the start of the program, before any thread starts.
void KeepFreedMemory();

}  // namespace platform
