#include "plotter/plot_channel.h"

#include <unistd.h>

#include <string>

#include "console/text.h"
#include "plotter/line_pacing.h"
#include "plotter/private/channel_system.h"
#include "system/io_error.h"
#include "system/output_files.h"
#include "system/run_error.h"
#include "system/system_calls.h"

namespace rose {

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != b[i]) return false;
  }
  return true;
}

// Opens a port: the first of its device files that exists. A port that
// cannot be opened opens all the same, with nothing attached, as a port does
// on the PC, so that a run which never plots is not stopped by it. The first
// write then fails: 160 when the device is missing or has no hardware
// behind it, else with the opening's error (005 without permission).
//
// The port's device and the opening's error stay with the channel for that
// write's note (PortNote).
void OpenPort(PlotChannel& channel, const ChannelTarget& port) {
  channel.fd = -1;
  const char* device = PortDevice(port);
  channel.device = device;
  if (device == nullptr) {
    channel.absent_error = kDeviceWriteFault;
    return;
  }
  const int fd = channel_system::OpenForWriting(device, false);
  if (fd >= 0) {
    channel.fd = fd;
    return;
  }
  channel.port_err = -fd;
  channel.absent_error =
      channel_system::PortAbsent(-fd) ? static_cast<int>(kDeviceWriteFault) : IoErrorNumber(-fd);
}

// A port's name in the notes: in capitals, without the ":" ("LPT1").
std::string PortName(std::string_view name) {
  if (name.size() > 1 && name.back() == ':') name.remove_suffix(1);
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool IsPrinterPort(const ChannelTarget& port) {
  for (const ChannelTarget& printer : channel_system::PrinterPorts()) {
    if (printer.devices == port.devices) return true;
  }
  return false;
}

// The note of the first write to a port that could not be opened: no
// device there, no hardware behind it, or refused.
std::string PortNote(const PlotChannel& channel) {
  const ChannelTarget port = ChannelTargetOf(channel.name);
  const std::string name = PortName(channel.name);
  const int err = channel.port_err;
  if (channel.device != nullptr && err != 0 && !channel_system::PortAbsent(err)) {
    return name + ": cannot open " + NoteName(channel.device) + ": " + IoErrorText(err) +
           channel_system::AccessHint(channel.device, err);
  }
  std::string note = name + (IsPrinterPort(port) ? ": no printer at " : ": no serial port at ");
  if (channel.device != nullptr) return note + channel.device + " (" + IoErrorText(err) + ")";
  for (std::size_t i = 0; i < port.devices.size() && port.devices[i] != nullptr; ++i) {
    note += (i == 0 ? "" : " or ") + std::string(port.devices[i]);
  }
  return note;
}

// The note of a failed write: the file, the port's device or the standard
// output, and why.
std::string WriteNote(const PlotChannel& channel, int err) {
  const ChannelTarget target = ChannelTargetOf(channel.name);
  switch (target.kind) {
    case ChannelKind::kStandardOutput:
      return CannotWriteNote("", err);
    case ChannelKind::kPort:
      if ((channel.printer ? PrinterErrorNumber(err) : IoErrorNumber(err)) == kPrinterOutOfPaper) {
        return PortName(channel.name) + ": the printer at " + channel.device + " is out of paper";
      }
      return PortName(channel.name) + ": " + CannotWriteNote(channel.device, err);
    case ChannelKind::kDevice:
    case ChannelKind::kFile:
      break;
  }
  return CannotWriteNote(channel.name, err);
}

// The note of a file's or a device's failed opening. A device that may not
// be opened says what would let the user open it.
std::string OpeningNote(std::string_view name, const char* path, int err) {
  if (err == kOutputHeld) {
    return "cannot write " + NoteName(name) + ": another roseplot run is writing it";
  }
  const std::string hint = channel_system::AccessHint(path, err);
  if (hint.empty()) return CannotWriteNote(name, err);
  return "cannot open " + NoteName(name) + ": " + IoErrorText(err) + hint;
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
  if (SameLetters(name, "NUL"))
    return {ChannelKind::kDevice, {channel_system::NullDevice(), nullptr}};
  const auto printers = channel_system::PrinterPorts();
  const auto serials = channel_system::SerialPorts();
  if (SameLetters(name, "PRN")) return printers[0];
  if (SameLetters(name, "AUX")) return serials[0];
  if (name.size() == 4 && name[3] >= '1') {
    const std::size_t number = static_cast<std::size_t>(name[3] - '1');
    if (SameLetters(name.substr(0, 3), "LPT") && number < printers.size()) return printers[number];
    if (SameLetters(name.substr(0, 3), "COM") && number < serials.size()) return serials[number];
  }
  return {ChannelKind::kFile, {}};
}

const char* PortDevice(const ChannelTarget& port) {
  for (const char* device : port.devices) {
    if (device == nullptr) break;
    if (channel_system::DeviceThere(device)) return device;
  }
  return nullptr;
}

void ClosePlotChannel(PlotChannel& channel) {
  // Nothing is pending: every unit went out with its own write.
  if (channel.open && channel.fd > STDERR_FILENO) channel_system::Close(channel.fd);
  channel.open = false;
  channel.fd = -1;
  channel.absent_error = 0;
  channel.port_err = 0;
  channel.device = nullptr;
  channel.printer = false;
  channel.regular_file = false;
  channel.paced = false;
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
      const bool device = target.kind == ChannelKind::kDevice;
      // A file's link is followed as the other output files' are: in a
      // folder that everyone may write, only the user's own or the
      // folder's owner's.
      int err = 0;
      const std::string path =
          device ? std::string(target.devices[0]) : FinalName(std::string(channel.name), err);
      if (err != 0) RunError(IoErrorNumber(err), CannotWriteNote(channel.name, kRefusedLinkWords));
      const int fd = channel_system::OpenForWriting(path.c_str(), !device);
      if (fd < 0) {
        const int code = -fd == kOutputHeld ? static_cast<int>(kAccessDenied) : IoErrorNumber(-fd);
        RunError(code, OpeningNote(channel.name, path.c_str(), -fd));
      }
      channel.fd = fd;
      break;
    }
  }
  channel.printer = channel.fd >= 0 && channel_system::IsPrinter(channel.fd);
  channel.regular_file = channel.fd >= 0 && channel_system::IsRegularFile(channel.fd);
  channel.open = true;
}

void WritePlotUnit(const PlotChannel& channel, std::string_view unit) {
  if (channel.copy != nullptr) {
    channel.copy->Copy(unit);
    if (channel.copy->only) return;
  }
  if (!channel.open) RunError(kFileNotOpen);
  if (channel.fd < 0) RunError(channel.absent_error, PortNote(channel));
  std::size_t written = 0;
  int err = channel.paced ? WritePacedUnit(channel, unit, written)
                          : sys::WriteAll(channel.fd, unit.data(), unit.size(), written);
  if (err == 0) return;
  if (channel.regular_file && written > 0) {
    // The unit's first bytes are in the file: they go, so that the file ends
    // with the last whole unit, as a device or a viewer reads it.
    channel_system::CutOff(channel.fd, written);
  }
  RunError(channel.printer ? PrinterErrorNumber(err) : IoErrorNumber(err), WriteNote(channel, err));
}

}  // namespace rose
