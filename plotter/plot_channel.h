// The plot channel: the byte sink of the HP-GL/2 stream, a port or a file.
//
// A unit is handed to the channel as exactly one write and is then on its
// way: nothing is buffered in the program, no byte is added or translated.
// Every failure ends the program with the run-time error stop.
//
// Names reach these places, compared without regard to case and with an
// optional ":" at the end: on Linux "LPT1" to "LPT3" (and "PRN" for "LPT1")
// the first of /dev/lpN and /dev/usb/lpN that exists (N one less than the
// port's number), "COM1" to "COM4" (and "AUX" for "COM1") /dev/ttySN, "NUL"
// /dev/null; on Windows "LPT1" to "LPT9" and "COM1" to "COM9" the system's
// ports \\.\LPTn and \\.\COMn, "NUL" its null device. "CON" and the empty
// name are the standard output. Every other name is a file's path, used as
// typed (on Windows the system takes it without regard to case, and a
// reserved device name in it as that device).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "numbers/extended.h"
#include "system/short_string.h"

namespace rose {

// The longest name a channel keeps: a longer one is cut there when bound.
constexpr std::size_t kMaxPlotNameLength = 79;

// Where the plot is copied beside its channel: every unit the channel is
// given is handed to Copy first. With only set, the channel itself is given
// none, and not one byte of the plot reaches its device.
class PlotUnitCopy {
 public:
  virtual void Copy(std::string_view unit) = 0;
  bool only = false;

 protected:
  ~PlotUnitCopy() = default;
};

// The channel's binding and opening. The program's one channel is the
// plotter's state's PlotFile (plotter/plotter_state.h); the world plotting
// unit hands it to every operation here and in the HP-GL/2 units.
struct PlotChannel {
  bool bound;                            // a name has been bound
  bool open;                             // opened for writing
  int fd;                                // while open; -1 on a port with nothing attached
  int absent_error;                      // the error of a write to a port with nothing attached
  int port_err;                          // the system's error of that port's opening; 0: no device
  const char* device;                    // a port's device file; null when none is there
  bool printer;                          // fd is a printer, where ENOSPC means out of paper
  bool regular_file;                     // fd is a file, which a failing unit must not end in
  ShortString<kMaxPlotNameLength> name;  // the name as bound
  PlotUnitCopy* copy;                    // where the units are copied; null: nowhere
  bool paced;                            // a serial line set up and paced (plotter/line_pacing.h)
};

// Channel kinds of OpenPlotChannel.
constexpr Int16 kSerialPort = 0;   // "COM1"
constexpr Int16 kPrinterPort = 1;  // "Lpt1"
constexpr Int16 kPlotFile = 2;     // a file named by the user at the console

// Binds the channel by kind (0 "COM1", 1 "Lpt1", 2 the name typed at the
// console, kept in file_name, any other keeps the binding) and opens it for
// writing.
void OpenPlotChannel(PlotChannel& channel, ShortString<255>& file_name, Int16 kind);
// Binds the channel to name: its first kMaxPlotNameLength characters, up to
// a NUL. The earlier binding's opening is closed.
void BindPlotChannel(PlotChannel& channel, std::string_view name);
// Opens the bound channel for writing: a file is created or emptied, a
// device opened. A file's symbolic link is followed as the other output
// files' are (FinalName): in a folder that everyone may write, another
// user's link is run-time error 005, the file it leads to untouched. A
// file is the run's alone until it ends (OpenOutputAlone): one that
// another run is writing is run-time error 005 too, and left to that run,
// not emptied. Run-time error 102 when nothing was ever bound.
void OpenBoundPlotChannel(PlotChannel& channel);
// Writes one unit to the open plot channel: one write, checked (and first
// handed to the channel's copy, which may take it alone). A file is
// left with whole units only: should a unit be stored in part (a full disk,
// the file size limit), the part is cut off again before the error stop.
void WritePlotUnit(const PlotChannel& channel, std::string_view unit);
// Closes the channel's opening; the binding stays.
void ClosePlotChannel(PlotChannel& channel);

// What a channel name reaches on this system.
enum class ChannelKind { kFile, kPort, kDevice, kStandardOutput };
struct ChannelTarget {
  ChannelKind kind;
  // A port's device files, the first that exists being the port; a
  // device's file. Null where there is none.
  std::array<const char*, 2> devices;
};
ChannelTarget ChannelTargetOf(std::string_view name);
// The device file a port is on this system: the first of its devices that
// exists; nullptr when none does.
const char* PortDevice(const ChannelTarget& port);

}  // namespace rose
