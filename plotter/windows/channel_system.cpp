// The plot channel's system side on Windows: the ports are the system's own
// devices of the names DOS gave them, reached as \\.\LPT1 and \\.\COM1 (the
// names that Windows reserves in every folder: LPT1 to LPT9, COM1 to COM9),
// the null device is NUL.
#include "plotter/private/channel_system.h"

#include <io.h>
#include <windows.h>

#include <string>

#include "system/output_files.h"

namespace rose::channel_system {

namespace {

constexpr ChannelTarget kPrinterPorts[] = {
    {ChannelKind::kPort, {"\\\\.\\LPT1", nullptr}}, {ChannelKind::kPort, {"\\\\.\\LPT2", nullptr}},
    {ChannelKind::kPort, {"\\\\.\\LPT3", nullptr}}, {ChannelKind::kPort, {"\\\\.\\LPT4", nullptr}},
    {ChannelKind::kPort, {"\\\\.\\LPT5", nullptr}}, {ChannelKind::kPort, {"\\\\.\\LPT6", nullptr}},
    {ChannelKind::kPort, {"\\\\.\\LPT7", nullptr}}, {ChannelKind::kPort, {"\\\\.\\LPT8", nullptr}},
    {ChannelKind::kPort, {"\\\\.\\LPT9", nullptr}},
};
constexpr ChannelTarget kSerialPorts[] = {
    {ChannelKind::kPort, {"\\\\.\\COM1", nullptr}}, {ChannelKind::kPort, {"\\\\.\\COM2", nullptr}},
    {ChannelKind::kPort, {"\\\\.\\COM3", nullptr}}, {ChannelKind::kPort, {"\\\\.\\COM4", nullptr}},
    {ChannelKind::kPort, {"\\\\.\\COM5", nullptr}}, {ChannelKind::kPort, {"\\\\.\\COM6", nullptr}},
    {ChannelKind::kPort, {"\\\\.\\COM7", nullptr}}, {ChannelKind::kPort, {"\\\\.\\COM8", nullptr}},
    {ChannelKind::kPort, {"\\\\.\\COM9", nullptr}},
};

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

std::span<const ChannelTarget> PrinterPorts() { return kPrinterPorts; }
std::span<const ChannelTarget> SerialPorts() { return kSerialPorts; }
const char* NullDevice() { return "NUL"; }

// Whether a port is there only its opening tells: a port without a device
// fails it (PortAbsent).
bool DeviceThere(const char*) { return true; }

bool PortAbsent(int err) {
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_NOT_READY ||
         err == ERROR_DEVICE_NOT_CONNECTED || err == ERROR_BAD_UNIT;
}

// The standard channels are open from the start (system/start.h), so an
// opened fd is above them.
int OpenForWriting(const char* path, bool create) {
  return create ? OpenOutputAlone(path) : OpenOutput(path, false);
}

// A port that refuses is held by another program, or not the user's to
// open: no group gives it.
std::string AccessHint(const char*, int) { return {}; }

// A printer that is out of paper says so itself (ERROR_OUT_OF_PAPER): no
// fd needs to be known as a printer.
bool IsPrinter(int) { return false; }

bool IsRegularFile(int fd) { return ::GetFileType(HandleOf(fd)) == FILE_TYPE_DISK; }

void CutOff(int fd, std::size_t size) {
  const HANDLE handle = HandleOf(fd);
  LARGE_INTEGER end{};
  if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &end, FILE_CURRENT)) return;
  if (end.QuadPart < static_cast<LONGLONG>(size)) return;
  end.QuadPart -= static_cast<LONGLONG>(size);
  if (::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN)) ::SetEndOfFile(handle);
}

void Close(int fd) { CloseOutput(fd); }

}  // namespace rose::channel_system
