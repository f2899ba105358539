// The fault seam of the file layer: a list of armed faults that the file services consult at
// the start of each operation. Empty unless a test arms it.
#include "platform/faults.h"

#include <vector>

#include "errtrap/run_time_error.h"
#include "platform/errno_map.h"

namespace platform {
namespace {

// At namespace scope rather than inside Faults(): the file layer consults it on every
// operation, and a function's static would cost a check of its first use each time.
std::vector<Fault> gFaults;

std::vector<Fault>& Faults() {
  return gFaults;
}

FileActivity ActivityOf(FaultOperation operation) {
  switch (operation) {
    case FaultOperation::kOpen:
      return FileActivity::kOpen;
    case FaultOperation::kRead:
      return FileActivity::kRead;
    case FaultOperation::kWrite:
      return FileActivity::kWrite;
    case FaultOperation::kClose:
      return FileActivity::kClose;
    case FaultOperation::kLock:
      return FileActivity::kOpen;
  }
  return FileActivity::kOpen;
}

bool Matches(const Fault& fault, FaultOperation operation, std::int32_t record) {
  if (fault.times <= 0 || fault.operation != operation) return false;
  return operation != FaultOperation::kRead || fault.record == 0 || fault.record == record;
}

}  // namespace

void InjectFault(const Fault& fault) {
  Faults().push_back(fault);
}

void ClearFaults() {
  Faults().clear();
}

bool FaultsArmed() {
  return !Faults().empty();
}

void CheckFault(FaultOperation operation, std::int32_t record) {
  std::vector<Fault>& faults = Faults();
  for (Fault& fault : faults) {
    if (!Matches(fault, operation, record)) continue;
    --fault.times;
    std::int16_t number = fault.errnoValue != 0
                              ? ErrorNumberForErrno(fault.errnoValue, ActivityOf(operation))
                              : fault.errorNumber;
    errtrap::RaiseError(number);
  }
}

int InjectedErrno(FaultOperation operation) {
  for (Fault& fault : Faults()) {
    if (!Matches(fault, operation, 0) || fault.errnoValue == 0) continue;
    --fault.times;
    return fault.errnoValue;
  }
  return 0;
}

}  // namespace platform
