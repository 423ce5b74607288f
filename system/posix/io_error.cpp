#include "system/io_error.h"

#include <cerrno>
#include <cstring>

#include "system/run_error.h"

namespace rose {

int IoErrorNumber(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case EROFS:
      return kDiskWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    case ENXIO:
    case ENODEV:
    case EBUSY:
    case ETIMEDOUT:
      return kDriveNotReady;
    case EIO:
    case EPIPE:
    case EBADF:
      return kDeviceWriteFault;
    default:
      return kGeneralFailure;
  }
}

int PrinterErrorNumber(int err) {
  return err == ENOSPC ? static_cast<int>(kPrinterOutOfPaper) : IoErrorNumber(err);
}

// The program sets no locale: the words are the C library's own, in English.
// The page's core, which has no files and no devices, keeps the C
// library's table of them out (1 KB less to fetch): its words are the
// number.
std::string IoErrorText(int err) {
#ifdef __EMSCRIPTEN__
  return "errno " + std::to_string(err);
#else
  return std::strerror(err);
#endif
}

}  // namespace rose
