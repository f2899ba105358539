// The test seam of the file layer: makes a chosen operation fail a chosen number of times.
// It does nothing unless a test arms it; nothing in the program arms it.
#pragma once

#include <cstdint>

namespace platform {

// kLock: the report's lock, whose failure is no run-time error (see InjectedErrno).
enum class FaultOperation { kOpen, kRead, kWrite, kClose, kLock };

struct Fault {
  FaultOperation operation = FaultOperation::kOpen;
  std::int32_t record = 0;       // for kRead: the record number, 0 for every record
  int errnoValue = 0;            // when not 0: fail as with this errno (through the errno table)
  std::int16_t errorNumber = 0;  // otherwise: fail with this run-time error number
  int times = 1;                 // how many of the matching operations fail
};

// Adds a fault; faults are matched in the order they were added.
void InjectFault(const Fault& fault);
// Removes every fault.
void ClearFaults();
// Whether any fault is armed; while one is, the file layer hands out no buffered records, so
// that every read meets the seam.
bool FaultsArmed();
// Used by the file layer: raises the injected error when a fault matches the operation.
void CheckFault(FaultOperation operation, std::int32_t record);
// Used by the file layer where a failure is an errno that it handles itself: the errno of
// the first fault that matches OPERATION (using it up like a raised one), else 0.
int InjectedErrno(FaultOperation operation);

}  // namespace platform
