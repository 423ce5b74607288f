// The rose plot program: the run's settings and the order of its steps.
#pragma once

#include <string_view>

#include "numbers/extended.h"
#include "numbers/real48.h"
#include "plotter/device_profiles.h"
#include "plotter/serial_line.h"
#include "program/rose_curve.h"

namespace rose {

// The ticks that SetUpPicture has drawn: the major half-length, the minor
// step and the major step.
inline constexpr Real48 kTickHalfLength = Real48Constant("0.1");
inline constexpr Real48 kMinorTickStep = Real48Constant("1.0");
inline constexpr Real48 kMajorTickStep = Real48Constant("5.0");

// The settings of one run. Without arguments they are the program's own
// constants; the command line may give others for a run.
struct RoseSettings {
  Int16 plot_channel;  // the channel's kind (0 COM1, 1 Lpt1, 2 a file named at the console)
  // A name to bind the channel to instead of the kind, as the dialogue would
  // bind a typed name; no dialogue is shown. Empty: the kind decides.
  std::string_view plot_name;
  bool plotter_on;
  Byte orientation;  // a PlotOrientation (plotter/hpgl.h)
  Extended cm_per_unit;
  Extended xmin;
  Extended ymin;
  RoseCurve curve;
  DeviceChoice device;  // the plotter's profile and sheet; a null profile: the program's own
  bool join;            // strokes keep the pen down
  // The plot's serial line as --line and --handshake ask: nothing asked, the
  // line as the system has it.
  LineRequest line = {};
};

// The program's own settings: the build's, with the built-in values of the
// table of settings (program/settings_table.h).
RoseSettings BuiltInSettings();

// Prepares both output devices, the world window and the static parts of
// the picture.
void SetUpPicture();

// The whole run after the system's start-up: unit start-up, settings,
// picture, finish.
void RunRosePlot(const RoseSettings& settings);
// The run with the program's own settings.
void RunRosePlot();

}  // namespace rose
