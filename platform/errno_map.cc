// The errno table: every errno the file layer meets becomes a run-time error number here and
// nowhere else.
#include "platform/errno_map.h"

#include <cerrno>

#include "errtrap/run_time_error.h"

namespace platform {

std::int16_t ErrorNumberForErrno(int err, FileActivity activity) {
  // A close hands the last written data to the disk, so it fails the way a write does.
  const bool writing = activity == FileActivity::kWrite || activity == FileActivity::kClose;
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return errtrap::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    case EMFILE:
    case ENFILE:
    case ETXTBSY:
      return errtrap::kPathFileAccessError;
    case EROFS:
    case EBUSY:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return errtrap::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      if (activity == FileActivity::kCreate) return errtrap::kTooManyFiles;
      if (writing) return errtrap::kDiskFull;
      break;
    case EFBIG:
      if (writing) return errtrap::kDiskFull;
      break;
    case EIO:
      if (activity == FileActivity::kRead) return errtrap::kDeviceIOError;
      if (writing) return errtrap::kDeviceFault;
      break;
    case ENAMETOOLONG:
      return errtrap::kBadFileName;
    case ENXIO:
    case ENODEV:
      return errtrap::kDeviceUnavailable;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return errtrap::kDiskNotReady;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return errtrap::kDiskMediaError;
#endif
    default:
      break;
  }
  return writing ? errtrap::kDeviceIOError : errtrap::kPathFileAccessError;
}

}  // namespace platform
