#include "plotter/plot_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "console/text.h"
#include "system/io_error.h"
#include "system/output_files.h"
#include "system/run_error.h"
#include "system/system_calls.h"

namespace rose {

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

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != b[i]) return false;
  }
  return true;
}

// Opens path for writing as every output is opened (OpenOutput: a channel
// never waits at its opening, a serial line without carrier or a FIFO
// without a reader). Returns the fd, or -errno. The fd is above the
// standard ones, so that the console never writes into the plot.
int OpenForWriting(const char* path, bool create) {
  int fd = OpenOutput(path, create);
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

bool IsPrinter(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  return major(st.st_rdev) == kParallelPrinterMajor ||
         (major(st.st_rdev) == kUsbPrinterMajor && minor(st.st_rdev) < kUsbPrinterMinors);
}

// Opens a port: the first of its device files that exists. A port that
// cannot be opened opens all the same, with nothing attached, as a port does
// on the PC, so that a run which never plots is not stopped by it. The first
// write then fails: 160 when the device is missing or has no hardware
// behind it, else with the opening's error (005 without permission).
void OpenPort(PlotChannel& channel, const ChannelTarget& port) {
  const char* device = PortDevice(port);
  const int fd = device != nullptr ? OpenForWriting(device, false) : -ENOENT;
  if (fd >= 0) {
    channel.fd = fd;
    return;
  }
  channel.fd = -1;
  int err = -fd;
  channel.absent_error = err == ENOENT || err == ENXIO || err == ENODEV || err == EIO
                             ? kDeviceWriteFault
                             : IoErrorNumber(err);
}

// The console dialogue of the file channel; the typed line becomes the
// plot file's name.
void AskForPlotFileName(ShortString<255>& file_name) {
  ClrScr();
  WriteLine("");
  WriteLine("");
  WriteLine(" Geben Sie Pfad und Name mit Erweiterung der Plotdatei ein:");
  Write(" z.B.: A:\\logar1.dat:   ");
  ReadLine(file_name);
}

}  // namespace

ChannelTarget ChannelTargetOf(std::string_view name) {
  if (name.empty()) return {ChannelKind::kStandardOutput, {}};
  if (name.size() > 1 && name.back() == ':') name.remove_suffix(1);
  if (SameLetters(name, "CON")) return {ChannelKind::kStandardOutput, {}};
  if (SameLetters(name, "NUL")) return {ChannelKind::kDevice, {"/dev/null", nullptr}};
  if (SameLetters(name, "PRN")) return kPrinterPorts[0];
  if (SameLetters(name, "AUX")) return kSerialPorts[0];
  if (name.size() == 4) {
    char digit = name[3];
    if (SameLetters(name.substr(0, 3), "LPT") && digit >= '1' && digit <= '3') {
      return kPrinterPorts[digit - '1'];
    }
    if (SameLetters(name.substr(0, 3), "COM") && digit >= '1' && digit <= '4') {
      return kSerialPorts[digit - '1'];
    }
  }
  return {ChannelKind::kFile, {}};
}

const char* PortDevice(const ChannelTarget& port) {
  for (const char* device : port.devices) {
    if (device == nullptr) break;
    // There as far as an opening goes: only a name that leads nowhere is
    // not (a device that may not be opened is the port all the same).
    // stat, not access: the page's core, which has no file system, has
    // no access either.
    struct stat st {};
    if (::stat(device, &st) == 0 || errno != ENOENT) return device;
  }
  return nullptr;
}

void ClosePlotChannel(PlotChannel& channel) {
  // Nothing is pending: every unit went out with its own write.
  if (channel.open && channel.fd > STDERR_FILENO) ::close(channel.fd);
  channel.open = false;
  channel.fd = -1;
  channel.absent_error = 0;
  channel.printer = false;
  channel.regular_file = false;
}

void OpenPlotChannel(PlotChannel& channel, ShortString<255>& file_name, Int16 kind) {
  switch (kind) {
    case kSerialPort:
      BindPlotChannel(channel, "COM1");
      break;
    case kPrinterPort:
      BindPlotChannel(channel, "Lpt1");
      break;
    case kPlotFile:
      AskForPlotFileName(file_name);
      BindPlotChannel(channel, file_name);
      break;
    default:
      break;  // The binding stays; the channel is opened once more.
  }
  OpenBoundPlotChannel(channel);
}

void BindPlotChannel(PlotChannel& channel, std::string_view name) {
  ClosePlotChannel(channel);
  name = name.substr(0, name.find('\0'));
  channel.name.Assign(name);
  channel.bound = true;
}

void OpenBoundPlotChannel(PlotChannel& channel) {
  if (!channel.bound) RunError(kFileNotAssigned);
  ClosePlotChannel(channel);
  const ChannelTarget target = ChannelTargetOf(channel.name);
  switch (target.kind) {
    case ChannelKind::kStandardOutput:
      channel.fd = STDOUT_FILENO;
      break;
    case ChannelKind::kPort:
      OpenPort(channel, target);
      break;
    case ChannelKind::kDevice:
    case ChannelKind::kFile: {
      char path[decltype(channel.name)::Capacity() + 1] = {};
      channel.name.View().copy(path, sizeof path - 1);
      const bool device = target.kind == ChannelKind::kDevice;
      int fd = OpenForWriting(device ? target.devices[0] : path, !device);
      if (fd < 0) RunError(IoErrorNumber(-fd));
      channel.fd = fd;
      break;
    }
  }
  channel.printer = channel.fd >= 0 && IsPrinter(channel.fd);
  struct stat st {};
  channel.regular_file = channel.fd >= 0 && ::fstat(channel.fd, &st) == 0 && S_ISREG(st.st_mode);
  channel.open = true;
}

void WritePlotUnit(const PlotChannel& channel, std::string_view unit) {
  if (channel.copy != nullptr) {
    channel.copy->Copy(unit);
    if (channel.copy->only) return;
  }
  if (!channel.open) RunError(kFileNotOpen);
  if (channel.fd < 0) RunError(channel.absent_error);
  std::size_t written = 0;
  int err = sys::WriteAll(channel.fd, unit.data(), unit.size(), written);
  if (err == 0) return;
  if (channel.regular_file && written > 0) {
    // The unit's first bytes are in the file: they go, so that the file ends
    // with the last whole unit, as a device or a viewer reads it.
    off_t end = ::lseek(channel.fd, 0, SEEK_CUR);
    if (end >= static_cast<off_t>(written)) {
      end -= static_cast<off_t>(written);
      if (::ftruncate(channel.fd, end) == 0) ::lseek(channel.fd, end, SEEK_SET);
    }
  }
  RunError(channel.printer ? PrinterErrorNumber(err) : IoErrorNumber(err));
}

}  // namespace rose
