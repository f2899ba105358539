// Shared libraries opened while a program runs, for what only some runs need (the pictures'
// PNG renderer), so that a program does not load them, or need them installed, for the rest.
#pragma once

#include <string>

namespace platform {

// The library NAME (a file name such as "librsvg-2.so.2", found as the dynamic linker finds
// libraries), opened with every symbol bound at once, or nullptr with ERROR set to the
// loader's reason. An opened library stays loaded until the program ends.
void* OpenSharedLibrary(const std::string& name, std::string& error);

// The address of SYMBOL in LIBRARY (from OpenSharedLibrary) or in a library it needs;
// nullptr when there is none.
void* FindSymbol(void* library, const char* symbol);

}  // namespace platform
