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
std::string IoErrorText(int err) { return std::strerror(err); }

}  // namespace rose
