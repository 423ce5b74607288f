// The plot channel's system side on Linux: the ports are the parallel and
// USB printers' and the serial lines' device files.
#include "plotter/private/channel_system.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "system/output_files.h"

namespace rose::channel_system {

namespace {

// Device numbers of printers: the parallel ports and the USB printers.
constexpr unsigned kParallelPrinterMajor = 6;
constexpr unsigned kUsbPrinterMajor = 180;
constexpr unsigned kUsbPrinterMinors = 16;

constexpr ChannelTarget kPrinterPorts[] = {
    {ChannelKind::kPort, {"/dev/lp0", "/dev/usb/lp0"}},
    {ChannelKind::kPort, {"/dev/lp1", "/dev/usb/lp1"}},
    {ChannelKind::kPort, {"/dev/lp2", "/dev/usb/lp2"}},
};
constexpr ChannelTarget kSerialPorts[] = {
    {ChannelKind::kPort, {"/dev/ttyS0", nullptr}},
    {ChannelKind::kPort, {"/dev/ttyS1", nullptr}},
    {ChannelKind::kPort, {"/dev/ttyS2", nullptr}},
    {ChannelKind::kPort, {"/dev/ttyS3", nullptr}},
};

}  // namespace

std::span<const ChannelTarget> PrinterPorts() { return kPrinterPorts; }
std::span<const ChannelTarget> SerialPorts() { return kSerialPorts; }
const char* NullDevice() { return "/dev/null"; }

bool DeviceThere(const char* device) {
  // A device that may not be opened is the port all the same. stat, not
  // access: the page's core, which has no file system, has no access
  // either.
  struct stat st {};
  return ::stat(device, &st) == 0 || errno != ENOENT;
}

bool PortAbsent(int err) { return err == ENOENT || err == ENXIO || err == ENODEV || err == EIO; }

int OpenForWriting(const char* path, bool create) {
  int fd = create ? OpenOutputAlone(path) : OpenOutput(path, false);
  if (fd < 0) return fd;
  if (fd <= STDERR_FILENO) {
    int high = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    int err = errno;
    ::close(fd);
    if (high < 0) return -err;
    fd = high;
  }
  return fd;
}

// A serial line's or a printer's device belongs to a group of its users
// (dialout, lp) that may write it; root's group is no such group.
std::string AccessHint(const char* device, int err) {
  struct stat st {};
  if (err != EACCES || ::stat(device, &st) != 0 || !S_ISCHR(st.st_mode) ||
      (st.st_mode & S_IWGRP) == 0 || st.st_gid == 0) {
    return {};
  }
  const group* owners = ::getgrgid(st.st_gid);
  if (owners == nullptr || owners->gr_name == nullptr) return {};
  return ": add yourself to the " + std::string(owners->gr_name) + " group";
}

bool IsPrinter(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  return major(st.st_rdev) == kParallelPrinterMajor ||
         (major(st.st_rdev) == kUsbPrinterMajor && minor(st.st_rdev) < kUsbPrinterMinors);
}

bool IsRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

void CutOff(int fd, std::size_t size) {
  off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (end >= static_cast<off_t>(size)) {
    end -= static_cast<off_t>(size);
    if (::ftruncate(fd, end) == 0) ::lseek(fd, end, SEEK_SET);
  }
}

void Close(int fd) { ::close(fd); }

}  // namespace rose::channel_system
