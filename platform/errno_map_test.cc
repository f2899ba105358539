// The errno table, row by row, for each activity that tells the rows apart.
#include "platform/errno_map.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

#include "errtrap/run_time_error.h"

namespace platform {
namespace {

using A = FileActivity;

struct Row {
  int err;
  A activity;
  std::int16_t number;
};

TEST(ErrorNumberForErrno, FollowsTheTable) {
  const Row rows[] = {
      // A missing directory of the path; a missing file itself is decided by the caller.
      {ENOENT, A::kOpen, errtrap::kPathNotFound},
      {ENOTDIR, A::kCreate, errtrap::kPathNotFound},
      // Refused access.
      {EACCES, A::kOpen, errtrap::kPathFileAccessError},
      {EPERM, A::kCreate, errtrap::kPathFileAccessError},
      {EISDIR, A::kOpen, errtrap::kPathFileAccessError},
      {ELOOP, A::kOpen, errtrap::kPathFileAccessError},
      {EMFILE, A::kOpen, errtrap::kPathFileAccessError},
      {ENFILE, A::kCreate, errtrap::kPathFileAccessError},
      {ETXTBSY, A::kOpen, errtrap::kPathFileAccessError},
      // Write protection and locks.
      {EROFS, A::kCreate, errtrap::kPermissionDenied},
      {EROFS, A::kWrite, errtrap::kPermissionDenied},
      {EBUSY, A::kOpen, errtrap::kPermissionDenied},
      {EAGAIN, A::kRead, errtrap::kPermissionDenied},
      {EWOULDBLOCK, A::kWrite, errtrap::kPermissionDenied},
      // No room: for a new entry, or for the data.
      {ENOSPC, A::kCreate, errtrap::kTooManyFiles},
      {EDQUOT, A::kCreate, errtrap::kTooManyFiles},
      {ENOSPC, A::kWrite, errtrap::kDiskFull},
      {EDQUOT, A::kWrite, errtrap::kDiskFull},
      {EFBIG, A::kWrite, errtrap::kDiskFull},
      {ENOSPC, A::kClose, errtrap::kDiskFull},
      {EFBIG, A::kClose, errtrap::kDiskFull},
      // Elsewhere these are not in the table: the default of their activity.
      {ENOSPC, A::kOpen, errtrap::kPathFileAccessError},
      {EFBIG, A::kCreate, errtrap::kPathFileAccessError},
      {EFBIG, A::kRead, errtrap::kPathFileAccessError},
      // Input and output failures.
      {EIO, A::kRead, errtrap::kDeviceIOError},
      {EIO, A::kWrite, errtrap::kDeviceFault},
      {EIO, A::kClose, errtrap::kDeviceFault},
      {EIO, A::kOpen, errtrap::kPathFileAccessError},
      // Names and devices.
      {ENAMETOOLONG, A::kOpen, errtrap::kBadFileName},
      {ENAMETOOLONG, A::kCreate, errtrap::kBadFileName},
      {ENXIO, A::kOpen, errtrap::kDeviceUnavailable},
      {ENODEV, A::kOpen, errtrap::kDeviceUnavailable},
#ifdef ENOMEDIUM
      {ENOMEDIUM, A::kRead, errtrap::kDiskNotReady},
#endif
#ifdef EMEDIUMTYPE
      {EMEDIUMTYPE, A::kOpen, errtrap::kDiskMediaError},
#endif
      // Anything else: 75 for an open or a read, 57 for a write or a close.
      {EINVAL, A::kOpen, errtrap::kPathFileAccessError},
      {EINVAL, A::kCreate, errtrap::kPathFileAccessError},
      {EOVERFLOW, A::kRead, errtrap::kPathFileAccessError},
      {EINVAL, A::kWrite, errtrap::kDeviceIOError},
      {EBADF, A::kClose, errtrap::kDeviceIOError},
      {0, A::kRead, errtrap::kPathFileAccessError},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ErrorNumberForErrno(row.err, row.activity), row.number)
        << "errno " << row.err << ", activity " << static_cast<int>(row.activity);
  }
}

}  // namespace
}  // namespace platform
