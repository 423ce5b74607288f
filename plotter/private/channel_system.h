// The plot channel's side that differs between the systems: which devices
// the port names reach, how a name is opened, and what an open channel is.
// Linux's in plotter/posix/channel_system.cpp, Windows' in
// plotter/windows/channel_system.cpp.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "plotter/plot_channel.h"

namespace rose::channel_system {

// The printer ports "LPT1" to "LPTn" and the serial ports "COM1" to "COMn",
// in the order of their numbers, and the null device's name.
std::span<const ChannelTarget> PrinterPorts();
std::span<const ChannelTarget> SerialPorts();
const char* NullDevice();

// Whether a port's device is there as far as an opening goes: only a name
// that leads nowhere is not.
bool DeviceThere(const char* device);
// Whether a port's opening failed with err because nothing is attached (the
// first write then fails with 160) rather than for a reason of its own.
bool PortAbsent(int err);

// Opens path for writing as every output is opened (OpenOutput: never
// waiting at the opening); create: a file is created or emptied, once this
// run has it to itself (OpenOutputAlone: -kOutputHeld while another run
// writes it). The fd is above the standard ones, so that the console never
// writes into the plot. Returns the fd, or -err.
int OpenForWriting(const char* path, bool create);
// What the user can do about a device that err, of its opening, refused:
// ": add yourself to the dialout group" where the device's group may
// write it; else empty.
std::string AccessHint(const char* device, int err);
// Whether fd is a printer, where a full device means out of paper.
bool IsPrinter(int fd);
// Whether fd is a file, which a failing unit must not end in.
bool IsRegularFile(int fd);
// Takes the last size bytes written to the file at fd off its end again.
void CutOff(int fd, std::size_t size);
// Closes fd.
void Close(int fd);

}  // namespace rose::channel_system
