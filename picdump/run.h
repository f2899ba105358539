// picdump's run: the dump that the options ask for, written to standard output as it is
// produced, and every failure as one message on standard error that names the file.
#pragma once

#include "picdump/arguments.h"

namespace picdump {

inline constexpr int kStatusDone = 0;
inline constexpr int kStatusFailed = 1;
inline constexpr int kStatusUsage = 2;

// Runs picdump with OPTIONS, which ParseArguments accepted, and returns the exit status:
// kStatusDone when the dump (or the help or the version) was written whole; kStatusFailed
// when a FILE could not be found or read, memory ran out or standard output could not be
// written. Every FILE is found before anything is read or written. Nothing is ever created,
// written or prompted for; a closed pipe on standard output ends the run without a message.
int Run(const Options& options);

// Writes the message of a usage error (as ParseArguments gives it) to standard error.
void ReportUsageError(const std::string& error);

}  // namespace picdump
